// The rename delegate reports the cell the user renamed, also when taking
// the new text moves the row (a list kept sorted on the renamed column).

#include "widgets/rename_delegate.h"

#include <QApplication>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>

class tst_rename_delegate : public QObject
{
    Q_OBJECT

private slots:
    void aRenameThatMovesTheRowReportsItsCell()
    {
        QStandardItemModel source;
        for (const char *name : {"a", "b", "c"})
            source.appendRow(new QStandardItem(QString::fromLatin1(name)));
        QSortFilterProxyModel sorted;
        sorted.setDynamicSortFilter(true);
        sorted.setSourceModel(&source);
        sorted.sort(0, Qt::AscendingOrder);

        QStringList reported;
        zelk::RenameDelegate::Hooks hooks;
        hooks.renamed = [&](const QModelIndex &cell, const QString &text) {
            QVERIFY(cell.isValid());
            reported << cell.data().toString() << text;
        };
        zelk::RenameDelegate delegate(nullptr, std::move(hooks));
        QLineEdit editor;
        editor.setText(QStringLiteral("z"));
        // "a" renamed "z": the row goes from the top to the bottom.
        delegate.setModelData(&editor, &sorted, sorted.index(0, 0));
        QCOMPARE(sorted.index(2, 0).data().toString(), QStringLiteral("z"));
        QCOMPARE(reported, (QStringList{QStringLiteral("z"), QStringLiteral("z")}));
    }
};

QTEST_MAIN(tst_rename_delegate)
#include "tst_rename_delegate.moc"
