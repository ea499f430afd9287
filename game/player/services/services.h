// The movie player's services in one include: random numbers, key state,
// event sounds, form posts, hit tests and host services.
#pragma once

#include "game/player/services/form_post.h"
#include "game/player/services/hit_test.h"
#include "game/player/services/host.h"
#include "game/player/services/keys.h"
#include "game/player/services/random.h"
#include "game/player/services/sound.h"
