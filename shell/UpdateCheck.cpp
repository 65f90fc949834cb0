// Update Device's first step: the configuration check, whose errors stop the update and whose
// warnings ask before it goes on.
#include "shell/UpdateCheck.h"

#include <string>

#include "outputs/ConfigChecker.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"

namespace tessel {
namespace {

using platform::Q;

// A box shows this many findings; the rest are counted on one more line.
constexpr std::size_t kFindingsShown = 15;

// The heading, then one line per finding of that severity.
QString FindingsText(const std::string& heading, const outputs::CheckResult& result,
                     outputs::Severity severity) {
    QString text = Q(heading) + QLatin1Char('\n');
    std::size_t listed = 0, left = 0;
    for (const outputs::Finding& finding : result.findings) {
        if (finding.severity != severity) continue;
        if (listed == kFindingsShown) {
            ++left;
            continue;
        }
        text += QStringLiteral("\n\u2022 ") + Q(finding.text);
        ++listed;
    }
    if (left > 0) text += QStringLiteral("\n\u2026 +%1").arg(left);
    return text;
}

}  // namespace

bool ConfirmConfigurationCheck(const project::Configuration& config, const UiTextTable& texts,
                               platform::Prompts& prompts, QWidget* parent) {
    const outputs::CheckResult result = outputs::CheckConfiguration(config, texts);
    if (result.HasErrors()) {
        prompts.Error(
            parent, FindingsText(texts[Text::CheckFoundErrors], result, outputs::Severity::Error));
        return false;
    }
    if (result.Warnings() == 0) return true;
    return prompts.Proceed(
        parent, FindingsText(texts[Text::CheckFoundWarnings], result, outputs::Severity::Warning),
        Q(texts[Text::ContinueButton]), Q(texts[Text::AccessCancel]));
}

}  // namespace tessel
