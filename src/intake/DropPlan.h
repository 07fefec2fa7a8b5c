#pragma once

#include <QString>

// How one dropped thing is loaded, decided from the types it offers.
struct DropPlan {
    enum Case {
        // Load the sender's file in place and keep a copy of it.
        InPlace,
        // Load a file of `type` and keep a copy of it; `picture` when the type is a picture.
        Copy,
        FileUrl,
        Link,
        Text,
        Nothing,
    };

    Case kind = Nothing;
    QString type;
    bool picture = false;

    friend bool operator==(const DropPlan&, const DropPlan&) = default;
};
