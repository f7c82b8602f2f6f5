#pragma once
// A framed, titled box that also groups buttons: the buttons inserted into it
// get numbers (ids) and report clicks through clicked(int). An exclusive box
// keeps at most one of its checkable buttons checked. Forms use it wherever
// a titled group of radio buttons or option boxes is wanted.

#include <QGroupBox>

class QAbstractButton;
class QButtonGroup;

namespace zelk {

class ButtonGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit ButtonGroupBox(QWidget *parent = nullptr, const char *name = nullptr);
    ~ButtonGroupBox() override;

    Q_DISABLE_COPY_MOVE(ButtonGroupBox)

    // Adds button with the number id; -1 gives the next free number
    // (counting from 0 in the order of insertion). Returns the number used.
    int insert(QAbstractButton *button, int id = -1);
    void remove(QAbstractButton *button);
    QAbstractButton *find(int id) const;
    int id(QAbstractButton *button) const;
    // Number of the checked button; -1 when none is checked.
    int selectedId() const;
    int count() const;

    bool isExclusive() const;
    void setExclusive(bool exclusive);

    // Draws the box without a frame line and without room for a title: an
    // untitled group of controls inside another group. Set the object name
    // first; boxes inside this one keep their own look.
    void setFrameless();
    // The same look through a style of the application's kind instead of a
    // style sheet, once the box's widgets are in it: on the box, its spin
    // boxes and their line edits (a style sheet puts every widget beneath
    // the box under the style sheet's style, which costs each of them at
    // every polish, measure and paint). Where the application's kind of
    // style cannot be made by its name, setFrameless() does it.
    void setFramelessStyle();

    // The grouping of the buttons, for callers that need all of it.
    QButtonGroup *group() const { return m_group; }

signals:
    // A button of the box was clicked by the user (not emitted for
    // programmatic checks).
    void clicked(int id);
    void pressed(int id);
    void released(int id);
    void toggled(int id, bool checked);

private:
    QButtonGroup *m_group;
    int m_nextId = 0;
};

} // namespace zelk
