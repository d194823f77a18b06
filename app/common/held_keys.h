// Which keys the user holds down, followed across all the program's windows, so that a key
// that was already down when something happened does nothing afterwards however long it is
// held: the key that closes the welcome screen, or the key that opens a window whose button
// prints.
//
// A held key comes back as repeats, and the toolkit does not mark them all as such: under X11
// a repeat is a release and a press of the key, marked only when the toolkit finds both in its
// queue at once, and a loaded server may even give the two different times; other systems
// repeat with presses alone. So a hold is told by time: a press of the key less than
// kRepeatSpreadMs after its release, or while it is down (however soon after the last event of
// the key, up to a pause longer than any repeat delay), carries the hold on. A press without a
// time (one the program or a test made) is a new press unless it is marked as a repeat.
#pragma once

class QWidget;

namespace kalv::app {

// The most by which the press of a repeat can follow the release before it. Two presses of one
// key by hand are further apart.
inline constexpr long long kRepeatSpreadMs = 100;
// A press of a key still down after this long without any event of it is a new press: the
// release went to another program (the focus left while the key was down).
inline constexpr long long kLongestRepeatPauseMs = 1500;

// Follows the keys from now on, for the application's lifetime; once, however often it is
// called. Start-up calls it before any window takes keys.
void FollowHeldKeys();

// Every key down now, or whose release just came, takes effect nowhere until it is released
// and pressed again.
void IgnoreKeysHeldNow();
// Each time the window is shown, every key down then, or whose release just came, takes no
// effect in the window or its children until it is released and pressed again: for a window
// whose button prints, which a key that opened it would otherwise press.
void IgnoreKeysHeldWhenShown(QWidget* window);

}  // namespace kalv::app
