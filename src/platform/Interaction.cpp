#include "Interaction.h"

#include "ScriptedInteraction.h"

namespace kelmirad {

namespace {
Interaction *current = nullptr;
}

Interaction &interaction()
{
    // Without an installed interaction (command-line tools, early start-up) nothing may block:
    // messages are collected and every question is answered with its safe default.
    static ScriptedInteraction fallback;
    return current ? *current : fallback;
}

void setInteraction(Interaction *interaction)
{
    current = interaction;
}

} // namespace kelmirad
