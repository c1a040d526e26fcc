#include "framework/preferences.hpp"

#include <QSettings>

namespace framework {

namespace {
// Named here rather than taken from the application: the host program that loads the module names itself.
QSettings settings() { return QSettings(QSettings::IniFormat, QSettings::UserScope, "frota", "movimentacao-pneus"); }
} // namespace

bool preference(const QString& key, bool fallback) { return settings().value(key, fallback).toBool(); }

void setPreference(const QString& key, bool value) {
    QSettings s = settings();
    s.setValue(key, value);
}

} // namespace framework
