// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The timing helpers the benchmark programs share: a work's wall time and the
// median of several rounds.
#include <QElapsedTimer>
#include <algorithm>
#include <functional>
#include <vector>

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// Seconds the body takes.
inline double timed(const std::function<void()>& body)
{
    QElapsedTimer clock;
    clock.start();
    body();
    return double(clock.nsecsElapsed()) / 1e9;
}
