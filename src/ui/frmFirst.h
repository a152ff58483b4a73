#pragma once

// The first-start dialog "Demoeinstellungen": offers the sample databases that come with the
// program. With them chosen, the tenant's settings point to them and the last run's options
// are set for a first try.
class TFormFirst {
public:
    // False when the user cancelled.
    bool MyShowModal();

    bool xUseDemo = false;
};
