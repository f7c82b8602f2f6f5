#pragma once
// Small pieces the secondary dialogs' forms share.

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

namespace inwatch {
namespace formparts {

// Gives widget its object name and hands it back.
template<class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Adds the row of the OK and Cancel buttons at the bottom right of layout:
// OK is the default button and accepts, Cancel rejects.
inline void addOkCancel(QDialog *dialog, QBoxLayout *layout, QPushButton *&ok,
                        QPushButton *&cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    ok = named(new QPushButton(dialog), "buttonOk");
    ok->setDefault(true);
    ok->setAutoDefault(true);
    cancel = named(new QPushButton(dialog), "buttonCancel");
    cancel->setAutoDefault(true);
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace formparts
} // namespace inwatch
