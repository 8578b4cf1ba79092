// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A read begun on a helper thread while the main window is being built, for
// the window's load to take when it reaches the same read: with a large
// remembered package, the start would otherwise list its folder and read its
// descriptor only after every control has been made, on one core.
//
// Used from the main thread only: start, take and drop. The work runs on the
// helper: it must touch no widget and report nothing. A work that throws gives
// nothing, and the reader then reads for itself, reporting as it always does.
// A result is taken at most once; the load drops what it did not take, so no
// later read is ever answered from the start's.
//
// The helper works only on a core nobody else wants: on a machine of two
// cores, building the window (and the display server drawing it) comes first.
// A take that has to wait lifts the helper to the normal priority, so a busy
// machine cannot hold the start back behind it.
#include <QString>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <thread>

template <typename Result>
class ReadAhead
{
public:
    ReadAhead() = default;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead() { drop(); }

    void start(const QString& key, std::function<std::optional<Result>()> work)
    {
        drop();
        m_key = key;
        std::promise<std::optional<Result>> promise;
        m_result = promise.get_future();
        try {
            m_helper = std::thread([work = std::move(work), promise = std::move(promise)]() mutable {
                setPolicy(pthread_self(), SCHED_IDLE);
                std::optional<Result> result;
                try {
                    result = work();
                } catch (...) {
                }
                promise.set_value(std::move(result));
            });
        } catch (const std::system_error&) {
            // No thread to be had: nothing is read ahead, and the load reads for itself.
            m_result = {};
            m_key.clear();
        }
    }

    // The result begun for exactly this key, waiting for the helper if it is
    // still at work; nothing for any other key, which leaves the read in place.
    std::optional<Result> take(const QString& key)
    {
        if (!m_result.valid() || key != m_key)
            return std::nullopt;
        m_key.clear();
        std::optional<Result> result = finish().get();
        return result;
    }

    // Forgets a read nobody took, once the helper is done with it.
    void drop()
    {
        if (m_result.valid())
            finish();
        m_result = {};
        m_key.clear();
    }

private:
    std::future<std::optional<Result>>& finish()
    {
        if (m_result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            setPolicy(m_helper.native_handle(), SCHED_OTHER);
        m_result.wait();
        m_helper.join();
        return m_result;
    }

    // A refusal leaves the thread as it was.
    static void setPolicy(pthread_t thread, int policy)
    {
        const sched_param normal{};
        pthread_setschedparam(thread, policy, &normal);
    }

    QString m_key;
    std::future<std::optional<Result>> m_result;
    std::thread m_helper;
};
