#pragma once

#include <QString>

#include <stdexcept>

namespace engine {

// An error of the data engine (a refused value, a missing field or parameter, a dataset in the wrong state);
// the message is for the user.
class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

} // namespace engine
