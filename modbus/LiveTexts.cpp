// The live view's failures and status in the user's words, from the text table.
#include "modbus/LiveTexts.h"

#include <cmath>

#include "localisation/FillText.h"

namespace tessel::modbus {
namespace {

// "transaction id 8 instead of 7"; empty for no field.
std::string MismatchText(const Mismatch& mismatch, const UiTextTable& texts) {
    // Every mismatch text gets the same two values in the same order, received before expected, so
    // a reply with id 8 to request 7 fills them as 8, 7. Swapping them would turn each message's
    // meaning around.
    const auto text = [&](Text reason) {
        return FillText(texts[reason],
                        {std::to_string(mismatch.received), std::to_string(mismatch.expected)});
    };
    switch (mismatch.field) {
        // The empty result is a signal to ErrorText, which then shows its general mismatch text
        // instead of one with a reason.
        case ReplyField::None:
            return {};
        case ReplyField::Transaction:
            return text(Text::LiveWrongTransaction);
        case ReplyField::Protocol:
            return text(Text::LiveWrongProtocol);
        case ReplyField::Unit:
            return text(Text::LiveWrongUnit);
        case ReplyField::Function:
            return text(Text::LiveWrongFunction);
        case ReplyField::Length:
            return text(Text::LiveWrongLength);
        case ReplyField::ByteCount:
            return text(Text::LiveWrongByteCount);
        case ReplyField::EchoedRegister:
            return text(Text::LiveWrongEchoedRegister);
        case ReplyField::EchoedValue:
            return text(Text::LiveWrongEchoedValue);
        case ReplyField::EchoedCount:
            return text(Text::LiveWrongEchoedCount);
    }
    return {};
}

}  // namespace

// Picks one text per failure and fills it from the field that failure uses: `detail`,
// `exceptionCode` or `mismatch`. The switch has no default, so a value that is none of the
// enumerators ends at the last return as an empty text.
std::string ErrorText(const ModbusError& error, const UiTextTable& texts) {
    switch (error.failure) {
        case Failure::None:
            return {};
        case Failure::InvalidHost:
            return FillText(texts[Text::LiveInvalidHost], {error.detail});
        case Failure::InvalidPort:
            return FillText(texts[Text::LiveInvalidPort], {error.detail});
        case Failure::UnknownHost:
            return FillText(texts[Text::LiveUnknownHost], {error.detail});
        case Failure::Refused:
            return texts[Text::LiveRefused];
        case Failure::TimedOut:
            return texts[Text::LiveTimedOut];
        case Failure::Closed:
            return texts[Text::LiveClosed];
        case Failure::Exception: {
            // ExceptionName returns an empty name for a code it does not list, such as 9; the
            // message then shows the number with "?" in the name's place.
            const std::string_view name = ExceptionName(error.exceptionCode);
            return FillText(texts[Text::LiveException],
                            {std::to_string(error.exceptionCode), name.empty() ? "?" : name});
        }
        case Failure::MismatchedReply: {
            const std::string reason = MismatchText(error.mismatch, texts);
            if (reason.empty()) return texts[Text::LiveMismatchedReply];
            return FillText(texts[Text::LiveOutOfStep], {reason});
        }
        case Failure::Network:
            return FillText(texts[Text::LiveNetworkError], {error.detail});
        case Failure::NoRegister:
            return texts[Text::LiveNoRegister];
    }
    return {};
}

std::string OneDecimal(double value) {
    // Rounding to whole tenths before splitting carries correctly: 7.96 becomes 80 and gives
    // "8.0". Negative values and NaN come out as "0.0", because std::max keeps its first argument
    // unless the second is greater.
    const long long tenths = std::llround(std::max(0.0, value) * 10);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string StatusText(const SessionStatus& status, double requestsPerSecond, Clock::time_point now,
                       const UiTextTable& texts) {
    if (status.connected) {
        // `roundTrip` counts microseconds: 400 become 0.4 ms.
        const double roundTripMs = static_cast<double>(status.roundTrip.count()) / 1000.0;
        return FillText(texts[Text::LiveConnected],
                        {status.endpoint, OneDecimal(requestsPerSecond), OneDecimal(roundTripMs),
                         std::to_string(status.failures)});
    }
    // Without a recorded failure there is no reason or wait to show, so this must come before the
    // retry text.
    if (!status.connectFailure) return FillText(texts[Text::LiveConnecting], {status.endpoint});
    // In steps of a tenth of a second, rounded up, so that it reaches 0 when the attempt is due.
    const auto tenths = std::chrono::ceil<std::chrono::duration<long long, std::deci>>(
        std::max(status.nextAttempt - now, Clock::duration::zero()));
    // Tenths times 100 gives milliseconds: 1234 ms left round up to 13 tenths and show as "1300".
    // An attempt already overdue shows "0".
    return FillText(texts[Text::LiveRetrying],
                    {status.endpoint, ErrorText(status.connectFailure, texts),
                     std::to_string(tenths.count() * 100)});
}

}  // namespace tessel::modbus
