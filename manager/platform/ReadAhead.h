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
#include <QString>
#include <functional>
#include <future>
#include <optional>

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
        m_result = std::async(std::launch::async, [work = std::move(work)]() -> std::optional<Result> {
            try {
                return work();
            } catch (...) {
                return std::nullopt;
            }
        });
    }

    // The result begun for exactly this key, waiting for the helper if it is
    // still at work; nothing for any other key, which leaves the read in place.
    std::optional<Result> take(const QString& key)
    {
        if (!m_result.valid() || key != m_key)
            return std::nullopt;
        m_key.clear();
        return m_result.get();
    }

    // Forgets a read nobody took, once the helper is done with it.
    void drop()
    {
        if (m_result.valid())
            m_result.wait();
        m_result = {};
        m_key.clear();
    }

private:
    QString m_key;
    std::future<std::optional<Result>> m_result;
};
