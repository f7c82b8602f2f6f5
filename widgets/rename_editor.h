#pragma once
// In-place renames in list views: an editor that loses the focus to
// anything but itself or one of its own pop-ups drops what was typed, as the
// older list views did, where Qt 6 would take it.

class QAbstractItemDelegate;
class QEvent;
class QObject;

namespace zelk {

// Call from the delegate's eventFilter. When `event` is such a loss of
// focus of `editor`, closes the editor without taking its text and returns
// true; the event itself is left to the delegate.
bool dropRenameOnFocusLoss(QAbstractItemDelegate *delegate, QObject *editor, QEvent *event);

} // namespace zelk
