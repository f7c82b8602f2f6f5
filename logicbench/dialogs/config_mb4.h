#pragma once
// A modal message box with one to four buttons whose answer is the index of
// the button pressed, counted from the left. Closing the box in any other
// way (its window's close button, Escape) answers the last button's index.
// With four buttons they are "&Yes", "Yes to &All", "&No" and "&Cancel".

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QLabel;

namespace logicbench {

class config_mb4 : public QDialog
{
    Q_OBJECT

public:
    explicit config_mb4(int buttons, QWidget *parent = nullptr, const char *name = nullptr);
    ~config_mb4() override;

    void setText(const QString &message);
    QString text() const;
    // 1 information, 2 warning, 3 critical icon; anything else no icon.
    void setIcon(int kind);

    int buttonCount() const { return m_count; }
    QStringList buttonTexts() const;
    // The answer so far: preset to the last button's index.
    int answer() const { return m_result; }

    // The modal run. It asks through the prompt seam (a box with these
    // buttons, caption and text, whose closing answers the last index), so
    // tests and the headless host answer it; the result is the index.
    int exec() override;

public slots:
    void buttonClicked(int index);
    // Escape, like closing, answers the last button's index (a plain
    // QDialog would answer 0, which here means the first button).
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QButtonGroup *m_group = nullptr;
    int m_count = 0;
    int m_result = 0;
    QLabel *m_message = nullptr;
    QLabel *m_icon = nullptr;
};

} // namespace logicbench
