// The picture prompt as the user meets it: the toolkit's file dialog, driven the way a user
// drives it.
#include "FileDialogAnswer.h"
#include "document/PictureTypes.h"
#include "document/doc/ui/QtPicturePrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Once the dialog is up: pick the filter at `filter` from the type list, type `name` and
// press Save.
void AnswerDialog(int filter, const QString& name) {
    QTimer::singleShot(0, [filter, name] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (!types) {
            ADD_FAILURE() << "the dialog has no type list";
            dialog->reject();
            return;
        }
        // What the list sends when the user picks an entry.
        types->setCurrentIndex(filter);
        emit types->activated(filter);
        emit types->textActivated(types->itemText(filter));
        if (!AnswerFileDialog(*dialog, name)) {
            ADD_FAILURE() << "the dialog has no name field or Save button";
            dialog->reject();
        }
    });
}

} // namespace

TEST(PicturePromptDialog, NameWithoutExtensionGetsTheExtensionOfTheFilterLeftSelected) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Saving a picture that came from a JPEG file: the dialog starts on "JPG files".
    const PicturePromptRequest request =
        BuildPicturePromptRequest(true, kTypeJpg, folder.filePath(QStringLiteral("page")), 0);
    struct Case {
        int filter;
        const char* typed;
        const char* chosen;
    };
    const Case cases[] = {
        {3, "doc000", "doc000.png"},
        {1, "doc001", "doc001.bmp"},
        {2, "doc002", "doc002.jpg"},
        {0, "doc003", "doc003.jpg"}, // "Supported files": the picture's own type
        {3, "doc004.tif", "doc004.tif"},
    };
    CQtPicturePrompt prompt;
    for (const Case& c : cases) {
        AnswerDialog(c.filter, QLatin1String(c.typed));
        PicturePromptResult result;
        ASSERT_TRUE(prompt.Run(request, result)) << c.typed;
        EXPECT_EQ(result.name, folder.filePath(QLatin1String(c.chosen))) << c.typed;
        EXPECT_EQ(result.filterIndex, c.filter) << c.typed;
    }
}
