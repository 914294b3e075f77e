#pragma once

#include <QString>
#include <memory>
#include <stdexcept>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

// The one place where the long-lived services are created and found: one
// shared instance per type. Putting a type again replaces its entry; whoever
// still holds the old instance keeps a working object.
class ServiceRegistry {
public:
    class MissingService : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    template <typename T>
    void put(std::shared_ptr<T> instance) {
        m_entries[std::type_index(typeid(T))] = std::move(instance);
    }

    // Throws MissingService for a type that was never registered.
    template <typename T>
    std::shared_ptr<T> get() const {
        const auto found = m_entries.find(std::type_index(typeid(T)));
        if (found == m_entries.end())
            throw MissingService(std::string("service not registered: ") + typeid(T).name());
        return std::static_pointer_cast<T>(found->second);
    }

    template <typename T>
    bool has() const {
        return m_entries.count(std::type_index(typeid(T))) != 0;
    }

    // Empties the registry: tests between cases, and the program once at exit,
    // while the application object still exists.
    void clear() { m_entries.clear(); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_entries;
};

// The process-wide registry.
ServiceRegistry &serviceRegistry();
