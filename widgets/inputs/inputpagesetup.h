#pragma once
// What one input-module page (inputmodulepage.h) words and brings of its
// own: the device-input and the driver-status pages differ only in these.

#include "config_alarm_utilities/documentloaders.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <memory>

class IGetDocuments;

namespace zelk {

class InputModulePage;
class InputPanel;

// What one input-module page words and brings of its own.
struct InputPageSetup
{
    struct ActionWords
    {
        QString text;       // tool tip and status tip
        QString menuText;
    };

    // The browser dock's title and its tab.
    QString dockTitle;
    QString tabText;
    // The tool bar: its object name is the page's name + toolBarSuffix.
    QString toolBarSuffix;
    QString toolBarTitle;
    // The menu's object name and title.
    QString menuName;
    ActionWords newAction, deleteAction, duplicateAction, renameAction;
    // The settings key of the module list's layout.
    QString fileListKey;
    // The whole About text.
    QString about;
    // The panel's heading over an open module: prefix + name + "</h1>".
    QString moduleHeading;
    // The caption of the module boxes (name clash, no number left, a module
    // that cannot be renamed).
    QString moduleCaption;
    // Debug lines that differ between the pages.
    QByteArray unknownResponseLine;
    QByteArray procFileArrivedLine;   // "%s": the path; empty for none
    // The page's logging category.
    const QLoggingCategory &(*category)() = nullptr;
    // The complex specifications: loaded by the device-input page only.
    DocumentLoaders::ComplexSpecs complexSpecs = DocumentLoaders::ComplexSpecs::Without;
    // The documents of the page's input record class (its cInput), set at
    // construction and reset when the page goes.
    void (*setInputDocuments)(IGetDocuments *) = nullptr;
    IGetDocuments *(*inputDocuments)() = nullptr;
    // Makes the page's panel, a child widget of the page, given the page's
    // DialogCallbacks and IGetDocuments.
    std::unique_ptr<InputPanel> (*makePanel)(InputModulePage *page) = nullptr;
};

} // namespace zelk
