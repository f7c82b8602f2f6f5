#pragma once
// Paint tests (header only): the paint events each widget gets, the event
// loop run as the host runs it between replies with the window's waiting
// paint done, and what a window shows as painted so far (to compare with a
// whole repaint of it).

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace zelk {
namespace testsupport {

// Counts the paint events of every widget while it lives.
class PaintCount : public QObject
{
public:
    PaintCount() { qApp->installEventFilter(this); }
    int of(const QObject *widget) const { return m_paints.value(widget); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints[watched];
        return false;
    }

private:
    QHash<const QObject *, int> m_paints;
};

// The posted events sent, the event loop run once and the window's waiting
// paint done.
inline void paintNow(QWidget *window)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window, &update);
}

// What the window shows, as painted so far.
inline QImage shownImage(QWidget *window)
{
    return window->screen()->grabWindow(window->winId()).toImage();
}

} // namespace testsupport
} // namespace zelk
