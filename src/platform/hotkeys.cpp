/*
 * Passes held key combinations to one replaceable message handler and keeps the table of hotkey
 * identifiers. GlobalAddAtom and GlobalDeleteAtom count the uses of each name, and freeAtomValue
 * picks the lowest value no entry holds. The table has no lock, so it relies on being used from
 * one thread.
 */
#include "platform/hotkeys.h"

#include <algorithm>
#include <map>

MessageHandler Hotkeys::setMessageHandler(MessageHandler handler)
{
    // The old handler is moved out before the new one is stored, and an empty one is swapped for a
    // stub, so the caller can always call what it gets back.
    MessageHandler previous = handler_ ? std::move(handler_)
                                       : [](quintptr, unsigned, quintptr, qintptr) { return qintptr(0); };
    handler_ = std::move(handler);
    return previous;
}

void Hotkeys::deliver(quintptr handle, quint16 id)
{
    if (handler_)
        handler_(handle, WM_HOTKEY, id, 0);
}

namespace {

struct Atom {
    quint16 value;
    int uses;
};

constexpr quint16 kFirstAtom = 0xC000;

// Only the user-interface thread adds and deletes hotkey atoms.
std::map<QString, Atom>& atoms()
{
    static std::map<QString, Atom> table;
    return table;
}

quint16 freeAtomValue()
{
    // The counter is wider than 16 bits because a quint16 would wrap from 0xFFFF to 0 and never
    // end the loop.
    for (quint32 value = kFirstAtom; value <= 0xFFFF; ++value) {
        const bool taken = std::any_of(atoms().begin(), atoms().end(),
                                       [value](const auto& entry) { return entry.second.value == value; });
        if (!taken)
            return static_cast<quint16>(value);
    }
    return 0;
}

}  // namespace

quint16 GlobalAddAtom(const QString& name)
{
    auto found = atoms().find(name);
    if (found != atoms().end()) {
        ++found->second.uses;
        return found->second.value;
    }
    const quint16 value = freeAtomValue();
    // 0 means that all 16384 values are taken; it is returned but not stored.
    if (value != 0)
        atoms().emplace(name, Atom{value, 1});
    return value;
}

void GlobalDeleteAtom(quint16 atom)
{
    for (auto it = atoms().begin(); it != atoms().end(); ++it) {
        if (it->second.value != atom)
            continue;
        if (--it->second.uses == 0)
            atoms().erase(it);
        // Values are unique, so the search ends here, also because erase has made the iterator
        // invalid.
        return;
    }
}
