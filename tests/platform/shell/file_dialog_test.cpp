// The real file dialog as it comes up (it is never run in tests: answers go through the seam).
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <gtest/gtest.h>

#include "app/application.h"
#include "common/test_env.h"
#include "shell/shell_ui.h"

// For the C locale and Russian, the test installs the translator and builds a save dialog on a
// folder holding one file. It waits for the listing, then checks that each of the four detail
// columns is visible, at least as wide as its header and content hints, and ends within the
// viewport.
TEST(FileDialog, TheDetailColumnsShowInFullInEitherLanguage) {
    qortest::TempHome home;
    // The long file name gives the name column content wide enough to measure.
    home.writeFile("a long name of a solution file.qor-kesta", "[/points/]\r\ncount=1\r\n");
    shell::FileDialogSetup setup;
    setup.Save = true;
    setup.InitialDir = home.cwd().string();
    setup.DefaultExt = "qor-kesta";
    setup.Filter = "Task|*.qor-kesta|All|*.*";
    auto* app = qobject_cast<qor::Application*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Russian, QLocale::Russia)}) {
        SCOPED_TRACE(locale.name().toStdString());
        app->installQtTranslator(locale);
        auto dlg = shell::makeFileDialog(nullptr, setup);
        dlg->show();
        auto* tree = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        // The folder is read in the background.
        for (int i = 0; i < 100 && tree->model()->rowCount(tree->rootIndex()) == 0; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_GT(tree->model()->rowCount(tree->rootIndex()), 0);
        // sizeHintForColumn is public in QAbstractItemView, and the virtual call still reaches the
        // tree's version.
        const auto* view = static_cast<const QAbstractItemView*>(tree);
        const QHeaderView* header = tree->header();
        ASSERT_EQ(header->count(), 4); // name, size, type, date
        int right = 0;
        for (int column = 0; column < header->count(); ++column) {
            EXPECT_FALSE(header->isSectionHidden(column));
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
            EXPECT_GE(header->sectionSize(column), view->sizeHintForColumn(column)) << column;
            // right keeps the furthest right edge over all sections.
            right = std::max(right,
                             header->sectionViewportPosition(column) + header->sectionSize(column));
        }
        EXPECT_LE(right, tree->viewport()->width()); // nothing beyond the right edge
    }
    // Installing the default locale's translator here keeps later tests from seeing the Russian
    // one.
    app->installQtTranslator(QLocale());
}
