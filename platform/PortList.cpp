// The machine's serial ports: the order they are offered in, and the device a typed name stands
// for (what every system shares).
#include "platform/PortList.h"

#include <algorithm>

#include "platform/PortAccess.h"

namespace tessel::platform {
namespace {

// Compares the digit runs starting at a[i] and b[j] by value; advances both past their runs.
int CompareNumberRuns(const QString& a, qsizetype& i, const QString& b, qsizetype& j) {
    auto skipZeros = [](const QString& s, qsizetype& k) {
        while (k < s.size() && s[k] == u'0') ++k;
    };
    skipZeros(a, i);
    skipZeros(b, j);
    const qsizetype startA = i, startB = j;
    while (i < a.size() && a[i].isDigit()) ++i;
    while (j < b.size() && b[j].isDigit()) ++j;
    const qsizetype lenA = i - startA, lenB = j - startB;
    if (lenA != lenB) return lenA < lenB ? -1 : 1;
    return QStringView(a).mid(startA, lenA).compare(QStringView(b).mid(startB, lenB));
}

}  // namespace

bool PortNameLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const int c = CompareNumberRuns(a, i, b, j);
            if (c != 0) return c < 0;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j];
        ++i;
        ++j;
    }
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    return a < b;
}

void SortPorts(std::vector<PortInfo>& ports) {
    std::stable_sort(ports.begin(), ports.end(), [](const PortInfo& x, const PortInfo& y) {
        if (x.kind != y.kind) return x.kind < y.kind;
        return PortNameLess(x.name, y.name);
    });
}

QString TypedPortLocation(const QString& typed) {
    return QString::fromStdString(TypedPortDevice(typed.toStdString()));
}

}  // namespace tessel::platform
