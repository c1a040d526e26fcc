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

// A text the user typed that is no value of its field's kind (a number, a date): the control that holds it
// names the field and keeps the text for correction.
class ValueError : public EngineError {
public:
    using EngineError::EngineError;
};

} // namespace engine
