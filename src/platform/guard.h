#pragma once

// A re-entrancy flag: set while any GuardLocker of it lives. Code that updates something whose
// change comes back to it (a view that writes its model and hears the model's change) locks the
// guard for the update and ignores what arrives while it is locked. Lockers nest, and an
// exception leaves the guard as it found it.
namespace platform {

class Guard
{
public:
    Guard() = default;
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;

    bool isLocked() const { return m_locks > 0; }

private:
    friend class GuardLocker;
    int m_locks = 0;
};

class GuardLocker
{
public:
    explicit GuardLocker(Guard &guard)
        : m_guard(guard)
    {
        ++m_guard.m_locks;
    }
    ~GuardLocker() { --m_guard.m_locks; }
    GuardLocker(const GuardLocker &) = delete;
    GuardLocker &operator=(const GuardLocker &) = delete;

private:
    Guard &m_guard;
};

} // namespace platform
