// What frota shows when it cannot open or create the fleet: the module's message for the failure, and the
// technical text beside it, neither ever holding the connection address or its password.
#pragma once

#include "fleetdb/server.hpp"
#include "fleetdb/session.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace frota {

struct OpenFailure {
    std::string message;   // for the user, in Portuguese
    std::string technical; // the raw text, for the support staff
};

namespace detail {

inline int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

inline std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

inline void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    if (what.empty()) return;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace detail

// `text` without the address `name` and without any piece of it that could be a secret: the user and password
// before the host, and a password given as a parameter, as written and decoded. A folder's name stays.
inline std::string withoutSecrets(std::string text, const std::string& name) {
    if (!fleetdb::isServerName(name)) return text;
    std::vector<std::string> secrets{name};
    const size_t authority = name.find("://") + 3;
    const size_t pathAt = name.find_first_of("/?", authority);
    const std::string host = name.substr(authority, pathAt == std::string::npos ? std::string::npos : pathAt - authority);
    if (const size_t at = host.rfind('@'); at != std::string::npos) {
        const std::string user = host.substr(0, at);
        const size_t colon = user.find(':');
        if (colon != std::string::npos) secrets.push_back(user.substr(colon + 1));
        // A user's name of a letter or two would take the same letters out of every word.
        if (user.substr(0, colon).size() >= 3) secrets.push_back(user.substr(0, colon));
        secrets.push_back(user);
    }
    for (size_t at = name.find("password="); at != std::string::npos; at = name.find("password=", at + 1)) {
        const size_t from = at + 9;
        secrets.push_back(name.substr(from, name.find('&', from) == std::string::npos ? std::string::npos
                                                                                      : name.find('&', from) - from));
    }
    std::vector<std::string> all;
    for (const auto& s : secrets) {
        all.push_back(s);
        all.push_back(detail::percentDecoded(s));
    }
    // The longest first, so that a secret inside another goes with it.
    std::sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    for (const auto& s : all) detail::replaceAll(text, s, "***");
    return text;
}

// The failure to open (or, for the demo, create) the fleet `name` with the raw error `raw`.
inline OpenFailure openFailure(const std::string& name, const std::string& raw, bool creating = false) {
    OpenFailure f;
    f.technical = withoutSecrets(raw, name);
    const std::string where = fleetdb::isServerName(name) ? std::string(" no servidor") : " em " + name;
    f.message = std::string(creating ? "Não foi possível criar a frota de demonstração" : "Não foi possível abrir a frota") +
                where + ".\n\n" + withoutSecrets(fleetdb::translateError(f.technical), name);
    return f;
}

} // namespace frota
