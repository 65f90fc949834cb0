// A note shown in a label for a while, then the label's own text again.
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "widgets/PassingNote.h"

namespace tessel::widgets {
namespace {

using namespace std::chrono_literals;

TEST(PassingNote, ShowsForItsTimeThenGivesTheLabelBack) {
    QLabel label("summary");
    label.resize(400, 20);
    int restored = 0;
    PassingNote note(
        label,
        [&] {
            label.setText("summary");
            ++restored;
        },
        50ms);

    note.Show("File saved: /tmp/a.csv");
    EXPECT_EQ(label.text(), "File saved: /tmp/a.csv");
    EXPECT_TRUE(label.toolTip().isEmpty());
    note.Retell("File salvato: /tmp/a.csv");  // another language while it shows
    EXPECT_EQ(label.text(), "File salvato: /tmp/a.csv");
    ASSERT_TRUE(QTest::qWaitFor([&] { return restored == 1; }, 2000));
    EXPECT_EQ(label.text(), "summary");

    // Gone: a change of language leaves the label's own text alone.
    note.Retell("File salvato: /tmp/a.csv");
    EXPECT_EQ(label.text(), "summary");
    EXPECT_FALSE(note.Showing());
}

TEST(PassingNote, ANoteWiderThanTheLabelKeepsItsEndsAndShowsWholeInTheToolTip) {
    QLabel label;
    label.resize(200, 20);
    PassingNote note(
        label, [&] { label.clear(); }, 50ms);
    const QString path = "File saved: /home/engineer/" + QString(80, 'x') + "/report.pdf";
    note.Show(path);
    EXPECT_TRUE(label.text().startsWith("File saved:"));
    EXPECT_TRUE(label.text().endsWith("report.pdf"));
    EXPECT_LT(label.text().size(), path.size());
    EXPECT_EQ(label.toolTip(), path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !note.Showing(); }, 2000));
    EXPECT_TRUE(label.toolTip().isEmpty());
}

}  // namespace
}  // namespace tessel::widgets
