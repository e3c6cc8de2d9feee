// Line differ, shifting: each run of changed lines slides as far down as equal lines let
// it, so that a change starts and ends where a reader expects.
#include "engine/diff/DiffStages.h"

#include "engine/diff/CDiffHost.h"

// Each run of changed lines whose first line equals the line after its end slides down
// one line at a time (and up, when the line before its start equals its last line), and
// ends where it meets a change of the other file if it can, else as low as it can: the
// same edit script, with its boundaries where a reader expects them.
bool tdxDiffRun::ShiftBoundaries()
{
    stDiffFile& file0 = m_stFile0;
    stDiffFile& file1 = m_stFile1;
    std::unique_ptr<tdxProgress> progress = NewProgress();
    if (!progress)
        return false;
    tdxDiffHost::Start(*progress, static_cast<uint64_t>(file0.m_i32Hashed) + file1.m_i32Hashed,
                       "Bounds correction", !m_stOptions.m_bHideProgress);
    uint64_t counter = 0;
    stDiffFile* files[2] = {&file0, &file1};
    for (int f = 0; f < 2; ++f) {
        uint8_t* changed = files[f]->m_pu8Changed;
        const uint8_t* other = files[1 - f]->m_pu8Changed;
        const int32_t* classes = files[f]->m_classes.get();
        const int32_t n = files[f]->m_i32Hashed;
        int32_t i = 0, j = 0;
        for (;;) {
            if (!tdxDiffHost::Update(*progress, counter++)) {
                tdxDiffHost::Abort(*progress);
                return false;
            }
            while (i < n && !changed[i]) {
                while (other[j++])
                    continue;
                ++i;
            }
            if (i == n)
                break;
            int32_t start = i;
            while (changed[++i])
                continue;
            while (other[j])
                ++j;
            int32_t runlength, corresponding;
            bool aligned = false; // corresponding is a place beside a change of the other file
            do {
                runlength = i - start;
                while (start && classes[start - 1] == classes[i - 1]) {
                    changed[--start] = 1;
                    changed[--i] = 0;
                    while (changed[start - 1])
                        --start;
                    while (other[--j])
                        continue;
                }
                aligned = other[j - 1] != 0;
                corresponding = aligned ? i : n;
                while (i != n && classes[start] == classes[i]) {
                    changed[start++] = 0;
                    changed[i++] = 1;
                    while (changed[i])
                        ++i;
                    while (other[++j]) {
                        corresponding = i;
                        aligned = true;
                    }
                }
                // Over every line the run would slide on into the common tail. The tail holds
                // no change of either file: a run that takes in no other there and ends this
                // slide comes back up to its place beside the other file's change, as here.
                // Any other is made again over every line.
                if (i == n && m_u32TailFirstClass && static_cast<uint32_t>(classes[start]) == m_u32TailFirstClass &&
                    !(aligned && runlength == i - start)) {
                    m_bTailDiverged = true;
                    tdxDiffHost::End(*progress);
                    return false;
                }
            } while (runlength != i - start);
            while (corresponding < i) {
                changed[--start] = 1;
                changed[--i] = 0;
                while (other[--j])
                    continue;
            }
        }
    }
    tdxDiffHost::End(*progress);
    return true;
}
