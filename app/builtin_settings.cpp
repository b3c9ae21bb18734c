/*
 * Hands out one shared read-only settings object, built on first use.
 */
#include "app/builtin_settings.h"

const BuiltinSettings& Builtin() {
    static const BuiltinSettings s;
    return s;
}
