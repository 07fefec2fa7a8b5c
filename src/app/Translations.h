#pragma once

// The texts in the language of the user's locale: Dovrel's own catalogue and Qt's, for its
// standard buttons and dialogs. English, the texts as written, needs neither.
class Translations {
public:
    // Loads both for the application, which must exist; once is enough.
    static void install();
};
