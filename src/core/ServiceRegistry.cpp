/*
 * Gives access to one registry, built on the first call.
 */
#include "core/ServiceRegistry.h"

ServiceRegistry &serviceRegistry() {
    static ServiceRegistry registry;
    return registry;
}
