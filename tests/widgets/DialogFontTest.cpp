// The fonts that the Windows folder brings beside the program.
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "widgets/DialogFont.h"

namespace tessel::widgets {
namespace {

// Checks LoadFontsIn on a missing folder, then on a temporary folder with one real font, a text
// file named .ttf and an empty .txt, where just the real font's family may come back.
const QString kLiberation =
    QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf");

TEST(DialogFont, LoadsTheFontsOfAFolderAndPassesOverWhatIsNoFont) {
    // Stands before the skip because it needs no installed font.
    EXPECT_TRUE(LoadFontsIn(QStringLiteral("/no/such/folder")).isEmpty());
    if (!QFile::exists(kLiberation)) GTEST_SKIP() << "fonts-liberation2 is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QFile::copy(kLiberation, folder.filePath(QStringLiteral("LiberationSans.ttf"))));
    // The extension fits but the content does not.
    QFile broken(folder.filePath(QStringLiteral("Broken.ttf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a font");
    broken.close();
    QFile(folder.filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(LoadFontsIn(folder.path()), QStringList{QString::fromLatin1(kDialogFontFamily)});
}

}  // namespace
}  // namespace tessel::widgets
