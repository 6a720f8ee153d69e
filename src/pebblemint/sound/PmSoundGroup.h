#pragma once
// PmSoundGroup: a set of sounds sharing a group volume, which multiplies into the effective volume
// of every member; the whole set pauses and resumes at once.
//
// Membership: a sound is listed by a group exactly when its `group` names that group, and at most
// once (`add`, `remove` and PmSound::set_group keep it so, whichever of them starts a move).
// Destroying a sound does not take it out of its group. `sounds` is public: code that edits it
// directly can leave a sound whose `group` still names a group that no longer lists it; such a
// sound keeps using that group's volume.
//
// A member holds its group; the group lists its members without holding them, and a sound that
// goes away takes itself off its group's list.
#include <vector>

#include "core/Object.h"

class PmSound;

class PmSoundGroup : public pm::Object {
  PM_CLASS(PmSoundGroup)
 public:
  // The members, in the order in which they joined.
  std::vector<PmSound*> sounds;
  double _volume = 1;

  void construct(double volume = 1);

  // True when the sound joined (appended once, taken out of its previous group, its transform
  // refreshed); false when it was already a member.
  bool add(PmSound* sound);
  // True when the sound was a member and has left (its group is then null); false otherwise.
  bool remove(PmSound* sound);
  // Pause or resume every member, in list order.
  void pause();
  void resume();

  double get_volume() const { return _volume; }
  // Stored as given (no clamp: the mixer clamps what reaches the device), then every member's
  // transform is refreshed in list order.
  double set_volume(double value);

  bool contains(const PmSound* sound) const;
};
