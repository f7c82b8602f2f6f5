#pragma once
// The head every form class built after the older designer forms shares
// (`xxxBase` and the hand-written class deriving from it), written once:
// the forms' constructor (parent, object name, window flags; a dialog run
// modally also takes `modal`; the form builds its named widgets and sets
// its texts in languageChange()), the destructor, no copies. Put after
// Q_OBJECT; what follows is public.
//
//   class setDefaultsBase : public QDialog
//   {
//       Q_OBJECT
//       ZELK_MODAL_FORM_CLASS(setDefaultsBase)
//       QGroupBox *deviceGroup;
//       ...

#include <QWidget>

// A form constructed as (parent, name, flags): the page forms and the
// dialogs that do not say how they are run.
#define ZELK_FORM_CLASS(Form)                                                                    \
public:                                                                                          \
    explicit Form(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags fl = {}); \
    ~Form() override;                                                                            \
    Q_DISABLE_COPY_MOVE(Form)

// A dialog form constructed as (parent, name, modal, flags).
#define ZELK_MODAL_FORM_CLASS(Form)                                                              \
public:                                                                                          \
    explicit Form(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,     \
                  Qt::WindowFlags fl = {});                                                      \
    ~Form() override;                                                                            \
    Q_DISABLE_COPY_MOVE(Form)
