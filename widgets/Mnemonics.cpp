// Mnemonics for buttons whose captions come from the text table.
#include "widgets/Mnemonics.h"

#include <QAbstractButton>

namespace tessel::widgets {
namespace {

// Where in `caption` the mnemonic goes: the first free word start, else the first free letter or
// digit; -1 when every one is taken.
int MnemonicPosition(const QString& caption, const QString& taken) {
    const auto isFree = [&](int i) {
        const QChar c = caption.at(i);
        return c.isLetterOrNumber() && !taken.contains(c.toLower());
    };
    for (int i = 0; i < caption.size(); ++i) {
        const bool wordStart = i == 0 || !caption.at(i - 1).isLetterOrNumber();
        if (wordStart && isFree(i)) return i;
    }
    for (int i = 0; i < caption.size(); ++i)
        if (isFree(i)) return i;
    return -1;
}

// `caption` with a '&' before the character at `at` (none when `at` is negative), its own '&'
// doubled.
QString WithMnemonicAt(const QString& caption, int at) {
    QString marked;
    for (int i = 0; i < caption.size(); ++i) {
        if (i == at) marked += QLatin1Char('&');
        marked += caption.at(i);
        if (caption.at(i) == QLatin1Char('&')) marked += QLatin1Char('&');
    }
    return marked;
}

}  // namespace

void SetCaptionsWithMnemonics(const std::vector<std::pair<QAbstractButton*, QString>>& captions) {
    QString taken;
    for (const auto& [button, caption] : captions) {
        const int at = MnemonicPosition(caption, taken);
        if (at >= 0) taken += caption.at(at).toLower();
        button->setText(WithMnemonicAt(caption, at));
    }
}

}  // namespace tessel::widgets
