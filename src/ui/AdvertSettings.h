#pragma once

#include <string>

#include "platform/content/FieldSet.h"

namespace inkloop {

// How the game signs in to its advert service: "Settings/Adverts". In test
// mode the service serves test adverts and analytics also writes every event
// to the log.
struct AdvertSettings {
    static constexpr const char* PATH = "Settings/Adverts";
    static constexpr const char* TYPE_NAME = "AdvertSettings";

    std::string gameId;  // the service's game identifier, seven decimal digits
    bool testMode = false;

    static void DeclareFields(platform::FieldSet<AdvertSettings>& fields) {
        fields.Add("gameId", &AdvertSettings::gameId).Add("testMode", &AdvertSettings::testMode);
    }
};

}  // namespace inkloop
