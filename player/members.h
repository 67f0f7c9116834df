// The member table of the playback object: one handler per word of vocabulary.h. A word without
// a handler fails the link, so the table and the vocabulary cannot differ.
#pragma once

#include "core.h"
#include "vocabulary.h"

namespace player {

#define VANTREL_PLAYER_DECLARE(name) void on_##name(Call& call);
VANTREL_PLAYER_VOCABULARY(VANTREL_PLAYER_DECLARE, VANTREL_PLAYER_DECLARE, VANTREL_PLAYER_DECLARE)
#undef VANTREL_PLAYER_DECLARE

enum class MemberKind { Finder, Action, Property };

struct Member {
  const char* name;
  MemberKind kind;
  void (*handler)(Call&);
};

// The whole table, in vocabulary order; a member's DISPID is its index plus one.
const Member* members(size_t& count);

}  // namespace player
