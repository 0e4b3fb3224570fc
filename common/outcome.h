#pragma once

#include <QString>

#include <optional>

// The result of a check or of work that can fail: success, or a failure with its reason (a short
// text for a refusal or a log line). A caller cannot drop it unseen, and a failure never hides
// behind an empty text.
class [[nodiscard]] Outcome final
{
public:
    static Outcome success() { return Outcome(std::nullopt); }
    static Outcome failure(QString reason) { return Outcome(std::move(reason)); }

    bool failed() const { return m_reason.has_value(); }
    // Empty after success.
    QString reason() const { return m_reason.value_or(QString()); }

private:
    explicit Outcome(std::optional<QString> reason) : m_reason(std::move(reason)) {}

    std::optional<QString> m_reason;
};
