// The updater's window and its update sequence: device check, firmware, configuration.
#include "serial_updater/UpdateWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <thread>

#include "serial_updater/BootWorker.h"
#include "serial_updater/ReadBack.h"

namespace updater {
namespace {

constexpr char Caption[] = "CX4810 Serial Update";
constexpr char Version_Text[] = "Ver. 1.100";
constexpr char Nothing_To_Do[] = "Error!!! No update must do into device.";
constexpr QSize Status_Panel_Size{402, 162};
constexpr QSize Service_Panel_Size{442, 237};

QLabel* Make_Label(QWidget* parent, const char* name, const QString& text, QRect where) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(where);
    return label;
}

bool Is_File(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(path, ignored);
}

}  // namespace

UpdateWindow::UpdateWindow(const std::vector<std::string>& arguments, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      options_(Read_Options(arguments)),
      autoclose_(qEnvironmentVariable(Autoclose_Variable) == "1") {
    setObjectName("FUpdate");
    setWindowTitle(Caption);
    Build_Controls();
}

UpdateWindow::~UpdateWindow() = default;

void UpdateWindow::Build_Controls() {
    Panel_Auto = new QWidget(this);
    Panel_Auto->setObjectName("Panel_Auto");
    Panel_Auto->setGeometry(QRect(QPoint(0, 0), Status_Panel_Size));
    Make_Label(Panel_Auto, "L_Init_Caption", "INIT :", {16, 24, 100, 20});
    Make_Label(Panel_Auto, "L_Firm_Caption", "FIRMWARE :", {16, 52, 100, 20});
    Make_Label(Panel_Auto, "L_Proj_Caption", "PROJECT :", {16, 80, 100, 20});
    LInit = Make_Label(Panel_Auto, "LInit", "", {120, 24, 266, 20});
    LFirm = Make_Label(Panel_Auto, "LFirm", "", {120, 52, 266, 20});
    LProj = Make_Label(Panel_Auto, "LProj", "", {120, 80, 266, 20});
    for (QLabel* line : {LInit, LFirm, LProj}) {
        QFont font = line->font();
        font.setBold(true);
        line->setFont(font);
    }
    auto* version = Make_Label(Panel_Auto, "L_Version", Version_Text, {292, 4, 102, 16});
    version->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GPB = new QProgressBar(Panel_Auto);
    GPB->setObjectName("GPB");
    GPB->setRange(0, 100);
    GPB->setGeometry(16, 118, 370, 22);

    Panel_Button = new QWidget(this);
    Panel_Button->setObjectName("Panel_Button");
    Panel_Button->setGeometry(QRect(QPoint(0, 0), Service_Panel_Size));

    T_Avvio_Auto = new QTimer(this);
    T_Avvio_Auto->setObjectName("T_Avvio_Auto");
    T_Avvio_Auto->setInterval(Sequence_Start_Delay);
    connect(T_Avvio_Auto, &QTimer::timeout, this, &UpdateWindow::OnStartTimer);
    T_Auto = new QTimer(this);
    T_Auto->setObjectName("T_Auto");
    T_Auto->setInterval(Progress_Interval);
    connect(T_Auto, &QTimer::timeout, this, &UpdateWindow::OnProgressTimer);
}

bool UpdateWindow::FormCreate() {
    if (!options_.Has_Arguments) {
        Panel_Auto->hide();
        setFixedSize(Service_Panel_Size);
        if (autoclose_) QTimer::singleShot(0, this, &QWidget::close);
    } else if (options_.Do_Firmware || options_.Do_Project) {
        Panel_Button->hide();
        setFixedSize(Status_Panel_Size);
        GPB->setValue(0);
        T_Avvio_Auto->start();
    } else {
        std::cout << Nothing_To_Do << std::endl;
        QMessageBox box(QMessageBox::Critical, Caption, Nothing_To_Do, QMessageBox::Ok, this);
        if (autoclose_) QTimer::singleShot(0, &box, &QMessageBox::accept);
        box.exec();
        return false;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    return true;
}

void UpdateWindow::OnStartTimer() {
    T_Avvio_Auto->stop();
    RunSequence();
}

void UpdateWindow::OnProgressTimer() {
    if (!worker_) return;
    GPB->setValue(
        Progress_Percent(worker_->Address(), worker_->Start_Address(), worker_->End_Address()));
    QCoreApplication::processEvents();
    if (worker_->Request() == Idle) T_Auto->stop();
}

void UpdateWindow::closeEvent(QCloseEvent* event) {
    // The sequence runs inside a timer event; closing under it would pull the window away from a
    // transfer in progress, so the request is kept until the sequence has ended.
    if (running_) {
        close_pending_ = true;
        event->ignore();
        return;
    }
    event->accept();
}

// ---- status lines ---------------------------------------------------------------------------

void UpdateWindow::Show_Line(Status_Line line, QLabel* label, int code) {
    auto look = Status_Of(line, code);
    int& shown = shown_[static_cast<int>(line)];
    if (!look || shown == code) return;
    shown = code;
    label->setText(QString::fromUtf8(look->Text.data(), static_cast<int>(look->Text.size())));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     QColor(look->Colour.Red, look->Colour.Green, look->Colour.Blue));
    label->setPalette(palette);
    std::cout << Line_Name(line) << ": " << look->Text << std::endl;
}

void UpdateWindow::Show_Status(int init_status, int firmware_status, int project_status) {
    init_status_ = init_status;
    firmware_status_ = firmware_status;
    project_status_ = project_status;
    Show_Line(Status_Line::Init, LInit, init_status);
    Show_Line(Status_Line::Firmware, LFirm, firmware_status);
    Show_Line(Status_Line::Project, LProj, project_status);
    QCoreApplication::processEvents();
}

void UpdateWindow::Set_Part_Status(Status_Line line, int code) {
    if (line == Status_Line::Firmware)
        Show_Status(init_status_, code, project_status_);
    else
        Show_Status(init_status_, firmware_status_, code);
}

// ---- the sequence ---------------------------------------------------------------------------

void UpdateWindow::RunSequence() {
    running_ = true;
    Show_Status(Init_Waiting, options_.Do_Firmware ? Part_Waiting : Part_Not_Used,
                options_.Do_Project ? Part_Waiting : Part_Not_Used);
    worker_ = std::make_unique<BootWorker>(options_.Port_Device);
    Wait(Port_Start_Wait);
    if (Check_Device()) {
        Update_Firmware();
        Wait(Step_Pause);
        // A firmware that did not arrive whole leaves the configuration alone.
        if (firmware_status_ == Part_Not_Used || firmware_status_ == Part_Ok) Update_Project();
    }
    End_Sequence();
}

bool UpdateWindow::Check_Device() {
    worker_->Start_Read_Protection();
    Wait(Protection_Reply_Wait);
    if (!Protection_Accepted(worker_->Protection_Word())) {
        Show_Status(Init_Protection, Firmware_Protection, Project_Protection);
        return false;
    }
    if (worker_->Port_Ok() != 1) {
        Show_Status(Init_Not_Found, firmware_status_, project_status_);
        return false;
    }
    Show_Status(Init_Ok, firmware_status_, project_status_);
    Wait(Step_Pause);
    return true;
}

void UpdateWindow::Update_Firmware() {
    if (!options_.Do_Firmware) return;
    if (!Is_File(options_.Firmware_File)) {
        return Set_Part_Status(Status_Line::Firmware, Part_File_Missing);
    }
    Write_Part(Status_Line::Firmware, 0, options_.Firmware_File, options_.Verify_Firmware);
}

void UpdateWindow::Update_Project() {
    if (!options_.Do_Project) return;
    GPB->setValue(0);
    // The folder arrives with its trailing separator; without one the name runs into
    // "bank.bin" and the file is reported missing, as the configurator would see it too.
    std::string bank = options_.Project_Folder + "bank.bin";
    if (!Is_File(bank)) return Set_Part_Status(Status_Line::Project, Part_File_Missing);
    Write_Part(Status_Line::Project, 1, bank, options_.Verify_Project);
}

// Writes one image and, when asked, reads it back and compares. A write that did not start or
// was given up shows "Error" and is not read back: the region holds no known image.
void UpdateWindow::Write_Part(Status_Line line, int region, const std::string& image, bool verify) {
    std::uint64_t length = 0;
    int started = worker_->Start_Write(region, image, length);
    Set_Part_Status(line, started == Start_Ok ? Part_Writing : Part_Error);
    bool written = Run_Transfer(started);
    if (started == Start_Ok && !written) Set_Part_Status(line, Part_Error);
    Wait(Step_Pause);
    if (!written) return;
    if (!verify) return Set_Part_Status(line, Part_Ok);
    Verify_Part(line, region, image, length);
}

void UpdateWindow::Verify_Part(Status_Line line, int region, const std::string& image,
                               std::uint64_t length) {
    GPB->setValue(0);
    // Named after the moment the read-back starts.
    const std::string read_back =
        line == Status_Line::Firmware
            ? Firmware_Read_Back_Name(options_.Firmware_File, Local_Time_Now())
            : Project_Read_Back_Name(options_.Project_Folder, Local_Time_Now());
    int started = worker_->Start_Read(region, static_cast<std::uint32_t>(length), read_back);
    Set_Part_Status(line, started == Start_Ok ? Part_Reading : Part_Error);
    if (started == Start_Ok && !Run_Transfer(started)) {
        std::error_code ignored;
        std::filesystem::remove(read_back, ignored);
        return Set_Part_Status(line, Part_Error);
    }
    Set_Part_Status(line, Compare_Files(image, read_back) ? Part_Ok : Part_Error_After_Read);
}

// Follows a transfer that Start_ answered with started; true when it ran to its end.
bool UpdateWindow::Run_Transfer(int started) {
    if (started != Start_Ok) return false;
    T_Auto->start();
    Wait_Transfer();
    return !worker_->Last_Transfer_Failed();
}

void UpdateWindow::Wait(std::chrono::milliseconds time) {
    auto until = std::chrono::steady_clock::now() + time;
    for (auto now = std::chrono::steady_clock::now(); now < until;
         now = std::chrono::steady_clock::now()) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(Wait_Slice, until - now));
    }
}

void UpdateWindow::Wait_Transfer() {
    while (T_Auto->isActive()) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(Wait_Slice);
    }
}

void UpdateWindow::End_Sequence() {
    running_ = false;
    if (close_pending_ || autoclose_) close();
}

}  // namespace updater
