// Record in the Live window: the polls written to a CSV file in the monitor's format while the
// window shows them.
#include "shell/LiveRecorder.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "localisation/FillText.h"
#include "localisation/UiTexts.h"
#include "modbus/PollCsv.h"
#include "platform/ActionGuard.h"
#include "platform/AsciiText.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "platform/Prompts.h"
#include "platform/QtText.h"
#include "widgets/Mnemonics.h"

namespace tessel {
namespace {

using platform::Q;

// With the system's separators: shown, and handed to the file dialog, which takes either.
QString PathText(const std::filesystem::path& path) {
    return Q(platform::ShownPath(path));
}

}  // namespace

LiveRecorder::LiveRecorder(const UiTextTable& texts, platform::Prompts& prompts, QWidget* parent)
    : QWidget(parent), texts_(texts), prompts_(prompts) {
    setObjectName(QStringLiteral("P_Record"));
    Btn_Record = new QPushButton(this);
    Btn_Record->setObjectName(QStringLiteral("Btn_Record"));
    Btn_Record->setAutoDefault(false);
    L_Record = new QLabel(this);
    L_Record->setObjectName(QStringLiteral("L_Record"));
    L_Record->setTextFormat(Qt::PlainText);
    platform::ConnectGuarded(Btn_Record, &QPushButton::clicked, this, prompts_, [this] {
        if (IsRecording()) {
            Stop();
        } else {
            Record();
        }
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Btn_Record);
    layout->addWidget(L_Record, 1);
    ApplyTexts();
}

void LiveRecorder::ApplyTexts() {
    ShowState();
}

void LiveRecorder::ShowState() {
    widgets::SetCaptionsWithMnemonics(
        {{Btn_Record, Q(texts_[IsRecording() ? Text::LiveStopRecording : Text::LiveRecord])}});
    ShowLine();
}

// Where the recording goes and how many polls it holds, or how the last one ended; the button's
// caption changes only with the state, the line with every poll.
void LiveRecorder::ShowLine() {
    if (IsRecording()) {
        L_Record->setText(Q(FillText(texts_[Text::LiveRecording],
                                     {platform::PathToUtf8(recorder_->File().filename()),
                                      std::to_string(recorder_->Polls())})));
        L_Record->setToolTip(PathText(recorder_->File()));
    } else {
        L_Record->setText(lastEnd_);
        L_Record->setToolTip(QString());
    }
}

void LiveRecorder::SetMap(const modbus::LiveMap& map, const std::filesystem::path& folder) {
    Stop();
    map_ = map;
    folder_ = folder;
}

void LiveRecorder::Record() {
    const QString chosen =
        prompts_.SaveFileName(this, PathText(folder_), Q(texts_[Text::CsvFilesFilter]));
    const auto file = platform::FileToWrite(
        prompts_, this, chosen,
        [](const std::string& name) { return platform::WithExtension(name, ".csv"); },
        Q(texts_[Text::OverwriteFileQuestion]));
    if (file) RecordTo(*file);
}

bool LiveRecorder::RecordTo(const std::filesystem::path& file) {
    Stop();
    try {
        // The writer's word on how it ended comes from its own thread.
        auto recorder = std::make_unique<modbus::PollRecorder>(
            file, modbus::kPollCsvHeader, [this](const modbus::RecordingEnd& end) {
                QMetaObject::invokeMethod(
                    this, [this, end] { Ended(end); }, Qt::QueuedConnection);
            });
        recorder_ = std::move(recorder);
    } catch (const platform::FileError& e) {
        prompts_.Error(this, Q(FillText(texts_[Text::LiveRecordCannotStart], {e.what()})));
        return false;
    }
    lastEnd_.clear();
    ShowState();
    return true;
}

void LiveRecorder::Stop() {
    if (!recorder_) return;
    recorder_->Finish();
    ending_.push_back(std::move(recorder_));
    ShowState();
}

void LiveRecorder::ShowSnapshot(const modbus::LiveSnapshot& snapshot) {
    if (!recorder_) return;
    recorder_->Append(modbus::PollCsv(map_, snapshot, BuiltInTexts()));
    ShowLine();
}

// Recordings are told apart by their file: two at once cannot share one (the second could not
// create the part file).
void LiveRecorder::Ended(const modbus::RecordingEnd& end) {
    std::erase_if(ending_, [&](const auto& r) { return r->File() == end.file; });
    if (recorder_ && recorder_->File() == end.file && !end.complete) {
        // A write failed while recording: nothing more goes into it.
        recorder_.reset();
    }
    if (end.complete) {
        lastEnd_ = Q(FillText(texts_[Text::LiveRecorded],
                              {platform::ShownPath(end.file), std::to_string(end.polls)}));
    } else {
        lastEnd_.clear();
        prompts_.Error(this, Q(FillText(texts_[Text::LiveRecordFailed],
                                        {end.error, platform::ShownPath(end.part)})));
    }
    ShowState();
    emit RecordingEnded(end);
}

}  // namespace tessel
