// Whether the texts of a window fit the room their controls give them.
#include "TextFit.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QToolButton>

#include "localisation/UiTexts.h"

namespace tessel::testing {
namespace {

// Falls back to the class name, so that a finding on a control without an object name can still be
// traced to its kind.
QString NameOf(const QWidget& w) {
    return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className())
                                    : w.objectName();
}

// The control's name and which part of it.
QString Name(const QWidget& w, const QString& part) {
    return part.isEmpty() ? NameOf(w) : NameOf(w) + QLatin1Char(' ') + part;
}

// One pass over a window fills two lists: `shown` with each non-blank text found, `misfits` with
// those that need more room than they have. CheckAll feeds the controls to Visit, which picks the
// method for the kind; that method works out needed and available pixels and passes them to Need
// or Fit. Each public function below takes just one of the lists.
class Checker {
  public:
    explicit Checker(QWidget& window) : window_(window) {}

    // Records the text as shown and checks that it fits.
    void Need(const QWidget& w, const QString& part, const QString& text, int needed,
              int available) {
        if (text.trimmed().isEmpty()) return;
        shown.push_back({Name(w, part), text});
        Fit(w, part, text, needed, available);
    }

    // Records only a misfit, for Label, which has already stored its text in another form. An
    // exact fit passes: 120 needed of 120 is fine, 121 is recorded.
    void Fit(const QWidget& w, const QString& part, const QString& text, int needed,
             int available) {
        if (text.trimmed().isEmpty() || needed <= available) return;
        misfits.push_back({Name(w, part), text, needed, available});
    }

    void Label(const QLabel& label) {
        if (label.text().isEmpty() || !label.pixmap().isNull()) return;
        // With AutoText a QLabel decides by its content whether to read markup, so the same test
        // is made here; otherwise tag names would count as shown words.
        const bool rich = label.textFormat() == Qt::RichText ||
                          (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
        // A link shows the words of its anchor.
        shown.push_back(
            {NameOf(label),
             rich ? QTextDocumentFragment::fromHtml(label.text()).toPlainText() : label.text()});
        if (label.wordWrap()) {
            // A wrapping label fits when all its lines fit its height.
            const int needed = label.heightForWidth(label.width());
            // Here the two numbers of the misfit are heights, not widths, which is why the
            // control's name gets "(height)".
            if (needed > label.height())
                misfits.push_back({NameOf(label) + QStringLiteral(" (height)"), label.text(),
                                   needed, label.height()});
            // The width check below must not run for a wrapping label: its size hint is only a
            // preferred shape, and a narrower label can still show everything on more lines.
            return;
        }
        Fit(label, {}, label.text(), label.sizeHint().width(), label.width());
    }

    // The room a push button's frame and margins take, as the style lays it out (without the
    // style's wish for a wider button, which is no need of the text).
    void PushButton(const QPushButton& button) {
        const QStyle* style = button.style();
        QStyleOptionButton option;
        option.initFrom(&button);
        // TextShowMnemonic keeps the single "&" of a shortcut out of the measured width.
        int needed = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
        if (!button.icon().isNull()) needed += button.iconSize().width() + 4;
        needed += style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) +
                  2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
        // A default button, or one that may become it, has the indicator's room reserved on both
        // sides, hence twice the metric. Buttons in a QDialog are autoDefault unless told
        // otherwise.
        if (button.autoDefault() || button.isDefault())
            needed += 2 * style->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, &button);
        Need(button, {}, button.text(), needed, button.width());
    }

    void GroupTitle(const QGroupBox& box) {
        // The option is filled by hand because QGroupBox keeps its own initStyleOption protected.
        // Alignment and title must be set before the style is asked, as both decide where the
        // label rectangle lies.
        QStyleOptionGroupBox option;
        option.initFrom(&box);
        option.text = box.title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        option.textAlignment = box.alignment();
        // QRect::right() is the last pixel inside, so 1 is added to get the width up to the
        // title's end. A label at left 9 and 100 wide has right() 108, and 108 + 1 + 9 gives 118
        // needed.
        const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                        QStyle::SC_GroupBoxLabel, &box);
        // As much room after the title as the style leaves before it.
        Need(box, QStringLiteral("title"), box.title(), label.right() + 1 + label.left(),
             box.width());
    }

    void ComboEntries(const QComboBox& combo) {
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        option.editable = combo.isEditable();
        option.frame = combo.hasFrame();
        option.subControls = QStyle::SC_All;
        // The edit field leaves out the arrow and the frame. Each entry is measured against it,
        // not only the current one, since any of them can be chosen.
        const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                          QStyle::SC_ComboBoxEditField, &combo);
        for (int i = 0; i < combo.count(); ++i) {
            int needed = combo.fontMetrics().horizontalAdvance(combo.itemText(i)) + 2;
            if (!combo.itemIcon(i).isNull()) needed += combo.iconSize().width() + 4;
            Need(combo, QStringLiteral("entry %1").arg(i), combo.itemText(i), needed,
                 field.width());
        }
    }

    void ListEntries(const QListView& list) {
        const QAbstractItemModel* model = list.model();
        if (!model) return;
        QStyleOptionViewItem option;
        option.initFrom(list.viewport());
        option.font = list.font();
        option.features = QStyleOptionViewItem::HasDisplay;
        for (int r = 0; r < model->rowCount(list.rootIndex()); ++r) {
            const QModelIndex index = model->index(r, list.modelColumn(), list.rootIndex());
            if (list.isRowHidden(r)) continue;
            // The delegate's hint covers its margins and decoration as well as the text; it is
            // compared with the viewport, which excludes the frame and a visible scroll bar.
            const int needed = list.itemDelegateForIndex(index)->sizeHint(option, index).width();
            Need(list, QStringLiteral("entry %1").arg(r), index.data().toString(), needed,
                 list.viewport()->width());
        }
    }

    void Headers(const QTableView& table) {
        const QHeaderView* header = table.horizontalHeader();
        if (!header->isVisibleTo(&window_)) return;
        // Without a model the header has no sections, so the loop body, which uses the model
        // unchecked, does not run.
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            const QString text = table.model()->headerData(c, Qt::Horizontal).toString();
            Need(table, QStringLiteral("header %1").arg(c), text, header->sectionSizeHint(c),
                 header->sectionSize(c));
        }
    }

    void Tabs(const QTabBar& bar) {
        const QStyle* style = bar.style();
        for (int i = 0; i < bar.count(); ++i) {
            if (!bar.isTabVisible(i)) continue;
            // In a bar 200 wide, a tab at left 150 with width 80 has only min(80, 50) = 50 pixels
            // to show its text.
            const QRect tab = bar.tabRect(i);
            const int needed =
                bar.fontMetrics().size(Qt::TextShowMnemonic, bar.tabText(i)).width() +
                style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar);
            // A tab pushed past the bar's end is cut off as much as a narrow one.
            Need(bar, QStringLiteral("tab %1").arg(i), bar.tabText(i), needed,
                 std::min(tab.width(), bar.width() - tab.left()));
        }
    }

    // The casts accept subclasses too, so a QListWidget is handled as a QListView and a
    // QTableWidget as a QTableView. A widget of another kind, such as a line edit, is passed over,
    // and its text reaches neither list.
    void Visit(QWidget& w) {
        if (auto* label = qobject_cast<QLabel*>(&w)) return Label(*label);
        if (auto* push = qobject_cast<QPushButton*>(&w)) return PushButton(*push);
        if (auto* tool = qobject_cast<QToolButton*>(&w)) {
            // An icon-only button draws no text, so its text is neither measured nor listed.
            if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly && !tool->text().isEmpty())
                Need(*tool, {}, tool->text(), tool->sizeHint().width(), tool->width());
            return;
        }
        if (qobject_cast<QCheckBox*>(&w) || qobject_cast<QRadioButton*>(&w)) {
            const auto& button = static_cast<const QAbstractButton&>(w);
            return Need(button, {}, button.text(), button.sizeHint().width(), button.width());
        }
        if (auto* box = qobject_cast<QGroupBox*>(&w)) return GroupTitle(*box);
        if (auto* combo = qobject_cast<QComboBox*>(&w)) return ComboEntries(*combo);
        if (auto* list = qobject_cast<QListView*>(&w)) return ListEntries(*list);
        if (auto* table = qobject_cast<QTableView*>(&w)) return Headers(*table);
        if (auto* bar = qobject_cast<QTabBar*>(&w)) return Tabs(*bar);
    }

    std::vector<TextMisfit> misfits;
    std::vector<ShownText> shown;

  private:
    QWidget& window_;
};

Checker CheckAll(QWidget& window) {
    Checker checker(window);
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Relative to the window, so a control on a hidden tab page is left out, while the window
        // itself need not be on screen.
        if (w->isVisibleTo(&window)) checker.Visit(*w);
    }
    return checker;
}

// The text without its mnemonic marks.
QString WithoutMnemonics(QString text) {
    // The doubled mark is parked as \x01 first, or the removal would take it as well: "Save &&
    // &Exit" becomes "Save \x01 Exit" and then "Save & Exit".
    return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QChar(1), QLatin1Char('&'));
}

// The pieces a shown text may be made of, longest first: each table text split at its numbered
// places, and the data.
QStringList Pieces(const UiTextTable& table, const QStringList& data) {
    // "Version %1 of %2" yields "Version" and "of"; the blank rest after %2 is dropped.
    static const QRegularExpression place(QStringLiteral("%[0-9]"));
    QStringList pieces;
    for (const std::string& item : table.items) {
        for (const QString& piece : QString::fromStdString(item).split(place))
            if (!piece.trimmed().isEmpty()) pieces.append(piece.trimmed());
    }
    // Data loses its marks as the shown text does in MadeOf, so "&Yes" given here matches a button
    // that shows "&Yes".
    for (const QString& item : data)
        if (!item.trimmed().isEmpty()) pieces.append(WithoutMnemonics(item).trimmed());
    pieces.removeDuplicates();
    // MadeOf replaces in this order. Were "Open" taken before "Open file", the word "file" would
    // be left over and the text reported.
    std::sort(pieces.begin(), pieces.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return pieces;
}

// Takes the known pieces out of the text; a letter that remains means a word from elsewhere.
// "Version 1.2" with the piece "Version" leaves only digits and a dot, so it passes, and so does
// an empty text. Matching is case-sensitive and ignores word boundaries. The \x01 put in place of
// a piece keeps its neighbours apart: taking "xyz" out of "axyzb" must not create "ab", which
// could match another piece.
bool MadeOf(QString text, const QStringList& pieces) {
    text = WithoutMnemonics(text);
    // Also the only way for a one-letter text to match, as the loop skips such pieces.
    if (pieces.contains(text.trimmed())) return true;
    // Pieces of one letter would take letters out of any word.
    for (const QString& piece : pieces)
        if (piece.size() > 1) text.replace(piece, QStringLiteral("\x01"));
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

}  // namespace

std::vector<TextMisfit> TextsThatDoNotFit(QWidget& window) {
    return std::move(CheckAll(window).misfits);
}

std::vector<ShownText> TextsNotFromTable(QWidget& window, const UiTextTable& table,
                                         const QStringList& data) {
    std::vector<ShownText> shown = std::move(CheckAll(window).shown);
    // CheckAll looks at child widgets only, so the title is added here; its width is not checked.
    shown.push_back({QStringLiteral("window title"), window.windowTitle()});
    const QStringList pieces = Pieces(table, data);
    // What stays are the foreign texts, in the order they were found, with the title last.
    std::erase_if(shown, [&](const ShownText& t) { return MadeOf(t.text, pieces); });
    return shown;
}

QString Describe(const std::vector<ShownText>& texts) {
    QString out;
    // Both values go in with one call, so a "%2" inside the control's name is not taken for a
    // place.
    for (const ShownText& t : texts) out += QStringLiteral("%1: \"%2\"\n").arg(t.control, t.text);
    return out;
}

QString Describe(const std::vector<TextMisfit>& misfits) {
    QString out;
    for (const TextMisfit& m : misfits) {
        // Each further arg() fills the lowest number still open, so the order must stay: the two
        // strings, then needed, then available.
        out += QStringLiteral("%1: \"%2\" needs %3 px, has %4 px\n")
                   .arg(m.control, m.text)
                   .arg(m.needed)
                   .arg(m.available);
    }
    return out;
}

}  // namespace tessel::testing
