// How the user left the module's windows (a part shown or hidden), kept between sessions in the user's own
// settings, apart from the fleet: a choice of looks is no fleet data and differs from one workstation to another.
#pragma once

#include <QString>

namespace framework {

bool preference(const QString& key, bool fallback);
void setPreference(const QString& key, bool value);

} // namespace framework
