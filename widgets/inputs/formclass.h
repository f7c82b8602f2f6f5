#pragma once
// The head every dialog form class of the input editors (`xxxBase`: Edit
// Selected Inputs, Create Process, select instances) shares, written once:
// the older forms' constructor (parent, object name, modal, window flags;
// the form builds its named widgets and sets its texts in languageChange()),
// the destructor, no copies. Put after Q_OBJECT; what follows is public.

#include <QWidget>

#define ZELK_INPUT_FORM_CLASS(Form)                                                              \
public:                                                                                          \
    explicit Form(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,     \
                  Qt::WindowFlags fl = {});                                                      \
    ~Form() override;                                                                            \
    Q_DISABLE_COPY_MOVE(Form)
