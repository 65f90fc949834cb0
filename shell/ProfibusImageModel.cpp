// The PROFIBUS image of the Live window as a table: one row per byte the master exchanges, the
// value of each direction's byte beside the rows that fill it.
#include "shell/ProfibusImageModel.h"

#include <algorithm>
#include <utility>

#include <QFont>
#include <QGuiApplication>
#include <QPalette>

#include "localisation/UiTexts.h"
#include "outputs/ByteMapText.h"
#include "platform/QtText.h"
#include "shell/ChangedRuns.h"
#include "widgets/ByteGrid.h"

namespace tessel {
namespace {

using modbus::ImageByte;
using platform::Q;

QString HalfText(const outputs::ByteUse& use, const UiTextTable& texts) {
    return Q(outputs::UsesText({use}, texts));
}

}  // namespace

QString ImageByteText(std::uint8_t value) {
    QString binary = QString::number(value, 2).rightJustified(8, QLatin1Char('0'));
    binary.insert(4, QLatin1Char(' '));
    return QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char('0')) +
           QStringLiteral("  ") + binary;
}

ProfibusImageModel::ProfibusImageModel(const UiTextTable& texts, QObject* parent)
    : QAbstractTableModel(parent), texts_(texts) {}

void ProfibusImageModel::SetMap(const modbus::LiveMap& map) {
    beginResetModel();
    image_ = std::make_unique<modbus::ProfibusImage>(map);
    snapshot_.reset();
    input_.layout = &image_->input;
    output_.layout = &image_->output;
    for (Direction* direction : {&input_, &output_}) {
        direction->shown = direction->layout->Fill({});
    }
    bytes_ = std::max(input_.layout->Bytes(), output_.layout->Bytes());
    endResetModel();
    ApplyTexts();
}

void ProfibusImageModel::ApplyTexts() {
    for (Direction* direction : {&input_, &output_}) {
        direction->rows.clear();
        if (!direction->layout) continue;
        for (int b = 0; b < direction->layout->Bytes(); ++b)
            direction->rows.push_back(Q(outputs::UsesText(direction->layout->UsesOf(b), texts_)));
    }
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    if (bytes_ > 0) emit dataChanged(index(0, 0), index(bytes_ - 1, ColumnCount - 1));
}

void ProfibusImageModel::ShowSnapshot(std::shared_ptr<const modbus::LiveSnapshot> snapshot) {
    if (!image_ || !snapshot) return;
    snapshot_ = std::move(snapshot);
    ShowDirection(input_, snapshot_->read);
    ShowDirection(output_, snapshot_->write);
}

// Signals the changed bytes as runs, so that a view draws only what changed.
void ProfibusImageModel::ShowDirection(Direction& direction,
                                       const std::vector<modbus::RowReading>& readings) {
    const std::vector<ImageByte> before =
        std::exchange(direction.shown, direction.layout->Fill(readings));
    const auto changed = [&](int b) {
        const auto at = static_cast<std::size_t>(b);
        return !(before[at] == direction.shown[at]);
    };
    ForEachChangedRun(static_cast<int>(before.size()), changed, [&](int first, int last) {
        emit dataChanged(index(first, direction.value), index(last, direction.value));
    });
}

std::optional<ImageByte> ProfibusImageModel::ByteAt(bool output, int byte) const {
    const Direction& direction = output ? output_ : input_;
    if (byte < 0 || byte >= static_cast<int>(direction.shown.size())) return std::nullopt;
    return direction.shown[static_cast<std::size_t>(byte)];
}

int ProfibusImageModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : bytes_;
}

int ProfibusImageModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

const ProfibusImageModel::Direction& ProfibusImageModel::DirectionOf(Column column) const {
    return column == InputValue || column == InputRows ? input_ : output_;
}

QVariant ProfibusImageModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= bytes_) return {};
    const auto column = static_cast<Column>(index.column());
    if (column == Byte) {
        if (role == Qt::DisplayRole) return index.row();
        if (role == Qt::TextAlignmentRole) return Qt::AlignCenter;
        if (role == Qt::BackgroundRole) return widgets::ByteNumberBrush(QGuiApplication::palette());
        return {};
    }
    const Direction& direction = DirectionOf(column);
    return DirectionData(direction, index.row(), column == direction.value, role);
}

QVariant ProfibusImageModel::DirectionData(const Direction& direction, int byte, bool valueColumn,
                                           int role) const {
    const auto at = static_cast<std::size_t>(byte);
    if (at >= direction.shown.size()) {
        // Past the bytes this direction exchanges.
        return role == Qt::BackgroundRole
                   ? QVariant(widgets::PastBytesBrush(QGuiApplication::palette()))
                   : QVariant();
    }
    const ImageByte& shown = direction.shown[at];
    switch (role) {
        case Qt::DisplayRole:
            if (!valueColumn) return direction.rows[at];
            switch (shown.state) {
                case ImageByte::State::Unfilled:
                    return {};
                case ImageByte::State::Unknown:
                    return QStringLiteral("??");
                case ImageByte::State::Disagreed:
                    return QStringLiteral("!!");
                case ImageByte::State::Known:
                    return ImageByteText(shown.value);
            }
            return {};
        case Qt::ToolTipRole:
            return valueColumn && shown.state == ImageByte::State::Disagreed
                       ? QVariant(DisagreementTip(direction, byte))
                       : QVariant();
        case Qt::BackgroundRole:
            return direction.layout->Shared(byte) ? QVariant(widgets::UsedTwiceColour())
                                                  : QVariant();
        case Qt::FontRole: {
            const bool bold = !valueColumn && direction.layout->Shared(byte);
            const bool italic = valueColumn && shown.state == ImageByte::State::Known && shown.sent;
            if (!bold && !italic) return {};
            QFont font;
            font.setBold(bold);
            font.setItalic(italic);
            return font;
        }
        case Qt::TextAlignmentRole:
            return valueColumn ? QVariant(Qt::AlignCenter)
                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

// What each row puts on a byte the rows disagree on: "row 1 low: 34, row 5 low: 35".
QString ProfibusImageModel::DisagreementTip(const Direction& direction, int byte) const {
    if (!snapshot_) return {};
    const auto& readings = direction.output ? snapshot_->write : snapshot_->read;
    QStringList parts;
    for (const outputs::ByteUse& use : direction.layout->UsesOf(byte)) {
        const auto row = static_cast<std::size_t>(use.row - 1);
        if (row >= readings.size() || !readings[row].value) continue;
        const std::uint8_t half = modbus::ByteOf(*readings[row].value, use.half);
        parts << HalfText(use, texts_) + QStringLiteral(": ") + ImageByteText(half).left(2);
    }
    return parts.join(QStringLiteral(", "));
}

QVariant ProfibusImageModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    switch (static_cast<Column>(section)) {
        case Byte:
            return Q(texts_[Text::ByteMapByteColumn]);
        case InputValue:
            return Q(texts_[Text::LiveImageInput]);
        case InputRows:
            return Q(texts_[Text::ModbusReadTab]);
        case OutputValue:
            return Q(texts_[Text::LiveImageOutput]);
        case OutputRows:
            return Q(texts_[Text::ModbusWriteTab]);
        case ColumnCount:
            break;
    }
    return {};
}

}  // namespace tessel
