// The runs of changed rows of a table model, so that a view draws only what changed.
#pragma once

namespace tessel {

// Calls run(first, last) for each run of consecutive indexes in 0 .. count - 1 for which
// changed(index) is true, in order; changed is called once for each index, in order.
template <typename Changed, typename Run>
void ForEachChangedRun(int count, Changed changed, Run run) {
    int runStart = -1;
    for (int i = 0; i <= count; ++i) {
        const bool isChanged = i < count && changed(i);
        if (isChanged && runStart < 0) runStart = i;
        if (!isChanged && runStart >= 0) {
            run(runStart, i - 1);
            runStart = -1;
        }
    }
}

}  // namespace tessel
