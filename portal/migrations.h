// The schema of each store as numbered migrations (portal/schema/STORE/),
// carried in the program. A store records the number it has reached and
// applies the ones after it, each in a transaction of its own.
#pragma once

#include <string_view>
#include <vector>

namespace kestrimo::portal {

struct Migration {
    int version;
    std::string_view name;
    std::string_view sql;
};

const std::vector<Migration>& sqliteMigrations();
const std::vector<Migration>& postgresqlMigrations();

}  // namespace kestrimo::portal
