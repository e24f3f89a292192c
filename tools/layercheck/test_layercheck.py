#!/usr/bin/env python3
"""The layer check on small made-up trees: what it lets through and what it reports."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layercheck  # noqa: E402


def tree(files):
    root = tempfile.mkdtemp(prefix="layercheck-")
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    return root


class LayerCheck(unittest.TestCase):
    def reported(self, files):
        return [p.split(": ", 1)[0] for p in layercheck.check(tree(files))]

    def test_includes_downwards_and_within_a_layer_pass(self):
        self.assertEqual(self.reported({
            "engine/core/a.hpp": '#include "engine/core/b.hpp"\n#include <vector>\n',
            "engine/core/b.hpp": "",
            "engine/data/d.cpp": '#include "engine/core/a.hpp"\n#include <sqlite3.h>\n',
            "engine/render/r.cpp": '#include "engine/ui/u.hpp"\n#include "engine/os/o.hpp"\n#include <SDL.h>\n',
            "engine/ui/u.hpp": '#include "u_detail.hpp"\n',
            "engine/ui/u_detail.hpp": "",
            "engine/scene/m.cpp": '#include "engine/data/registry.hpp"\n#include "engine/anim/a.hpp"\n',
            "kits/traffic/t.cpp": '#include "kits/vehicle/v.hpp"\n#include "engine/physics/p.hpp"\n',
            "game/ads/g.cpp": '#include "game/gameplay/h.hpp"\n#include "kits/ads/a.hpp"\n',
            "app/main.cpp": '#include "game/ads/g.hpp"\n#include <SDL.h>\n',
            "tests/app/t.cpp": '#include "app/inspect.hpp"\n#include <SDL.h>\n',
            "bench/b.cpp": '#include "app/game_session.hpp"\n',
        }), [])

    def test_includes_upwards_are_reported_with_their_line(self):
        self.assertEqual(self.reported({
            "engine/core/a.cpp": '#include "engine/core/a.hpp"\n#include "engine/data/registry.hpp"\n',
            "engine/data/d.cpp": '#include "engine/ui/button.hpp"\n',
            "engine/os/o.cpp": '#include "kits/ads/ads_client.hpp"\n',
            "engine/scene/m.hpp": '#include "game/art/figure.hpp"\n',
            "kits/vehicle/v.cpp": '#include "game/gameplay/x.hpp"\n',
            "game/gameplay/x.cpp": '// why\n\n#include "app/inspect.hpp"\n',
        }), ["engine/core/a.cpp:2", "engine/data/d.cpp:1", "engine/os/o.cpp:1", "engine/scene/m.hpp:1",
             "game/gameplay/x.cpp:3", "kits/vehicle/v.cpp:1"])

    def test_libraries_and_test_code_stay_out_of_the_game(self):
        self.assertEqual(self.reported({
            "game/gameplay/x.cpp": "#include <SDL.h>\n#include <btBulletDynamicsCommon.h>\n#include <GL/gl.h>\n",
            "kits/ads/a.cpp": '#include <imgui.h>\n#include "tests/support/recorder.hpp"\n',
        }), ["game/gameplay/x.cpp:1", "game/gameplay/x.cpp:2", "game/gameplay/x.cpp:3", "kits/ads/a.cpp:1",
             "kits/ads/a.cpp:2"])

    def test_includes_in_block_comments_do_not_count(self):
        self.assertEqual(self.reported({
            "engine/core/a.cpp": '/* an example:\n#include "app/inspect.hpp"\n*/\n#include <map>\n',
        }), [])


if __name__ == "__main__":
    unittest.main()
