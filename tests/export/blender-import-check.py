# Imports one exported .glb into Blender, as an artist would, and checks what
# Blender made of it against the file itself:
#   - the importer said nothing (no WARNING or ERROR line);
#   - exactly one armature and no empties;
#   - the armature's bones are the file's joint nodes (the unique nodes of its
#     skins' joint lists), under their own names (cut to Blender's 63 bytes):
#     nothing renamed;
#   - one action per animation of the file, each on the armature;
#   - at rest and at three samples of every animation (each played from the
#     rest pose), every bone's head lies where the file's node transforms,
#     composed from the root, put it (within 1e-4 of the character's height);
#   - in the animation that moves a vertex furthest, that vertex is where the
#     file's skinning puts it at both of two samples.
# Prints one line of figures ("bones N empties N actions N ...") and ends with
# a non-zero exit code (--python-exit-code) on the first failed check.
#
# blender -b --factory-startup --python-exit-code 1 --python THIS -- FILE.glb
import contextlib
import io
import json
import math
import struct
import sys

import numpy

# Debian's Blender 3.4 importer still says numpy.bool, which numpy 1.24 has
# removed (set, not tested: asking for it is a warning).
numpy.bool = bool

import bpy  # noqa: E402
import mathutils  # noqa: E402


class CheckFailed(Exception):
    pass


def require(condition, message):
    if not condition:
        raise CheckFailed(message)


# --- The file, read on its own --------------------------------------------

COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
DTYPES = {5126: numpy.float32, 5125: numpy.uint32, 5123: numpy.uint16, 5121: numpy.uint8}


def read_glb(path):
    data = open(path, "rb").read()
    json_length = struct.unpack_from("<I", data, 12)[0]
    doc = json.loads(data[20:20 + json_length])
    bin_at = 20 + json_length
    bin_length = struct.unpack_from("<I", data, bin_at)[0]
    return doc, data[bin_at + 8:bin_at + 8 + bin_length]


def accessor(doc, blob, index):
    a = doc["accessors"][index]
    view = doc["bufferViews"][a["bufferView"]]
    components = COMPONENTS[a["type"]]
    dtype = numpy.dtype(DTYPES[a["componentType"]])
    start = view.get("byteOffset", 0) + a.get("byteOffset", 0)
    stride = view.get("byteStride", components * dtype.itemsize)
    rows = [numpy.frombuffer(blob, dtype, components, start + i * stride) for i in range(a["count"])]
    return numpy.array(rows, dtype=numpy.float64)


def quaternion_matrix(q):
    x, y, z, w = q
    return numpy.array([
        [1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
        [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
        [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)],
    ])


def trs_matrix(t, r, s):
    m = numpy.identity(4)
    m[:3, :3] = quaternion_matrix(r) @ numpy.diag(s)
    m[:3, 3] = t
    return m


class Sampler:
    """One animation sampler, read at any time (linear, rotations normalised)."""

    def __init__(self, doc, blob, sampler):
        self.times = accessor(doc, blob, sampler["input"])[:, 0]
        self.values = accessor(doc, blob, sampler["output"])
        self.step = sampler.get("interpolation", "LINEAR") == "STEP"

    def at(self, time, rotation):
        times = self.times
        if time <= times[0]:
            return self.values[0]
        if time >= times[-1]:
            return self.values[-1]
        k = int(numpy.searchsorted(times, time, side="right")) - 1
        if self.step or time == times[k]:
            return self.values[k]
        f = (time - times[k]) / (times[k + 1] - times[k])
        a, b = self.values[k], self.values[k + 1]
        if rotation and numpy.dot(a, b) < 0:
            b = -b
        v = a + (b - a) * f
        return v / numpy.linalg.norm(v) if rotation else v


class Scene:
    def __init__(self, path):
        self.doc, self.blob = read_glb(path)
        nodes = self.doc["nodes"]
        self.parent = [None] * len(nodes)
        for n, node in enumerate(nodes):
            for child in node.get("children", []):
                self.parent[child] = n
        self.animations = []
        for animation in self.doc.get("animations", []):
            samplers = [Sampler(self.doc, self.blob, s) for s in animation["samplers"]]
            channels = {}
            for c in animation["channels"]:
                channels[(c["target"]["node"], c["target"]["path"])] = samplers[c["sampler"]]
            times = sorted(set(float(t) for s in samplers for t in s.times))
            self.animations.append((animation["name"], channels, times))

    def worlds(self, animation=None, time=0.0):
        """The world matrix of every node (glTF axes) at rest or at a time."""
        nodes = self.doc["nodes"]
        channels = self.animations[animation][1] if animation is not None else {}
        local = []
        for n, node in enumerate(nodes):
            t = numpy.array(node.get("translation", [0, 0, 0]), dtype=float)
            r = numpy.array(node.get("rotation", [0, 0, 0, 1]), dtype=float)
            s = numpy.array(node.get("scale", [1, 1, 1]), dtype=float)
            if (n, "translation") in channels:
                t = channels[(n, "translation")].at(time, False)
            if (n, "rotation") in channels:
                r = channels[(n, "rotation")].at(time, True)
            if (n, "scale") in channels:
                s = channels[(n, "scale")].at(time, False)
            local.append(node["matrix"] if "matrix" in node else trs_matrix(t, r, s))
        world = [None] * len(nodes)

        def get(n):
            if world[n] is None:
                p = self.parent[n]
                world[n] = local[n] if p is None else get(p) @ local[n]
            return world[n]

        for n in range(len(nodes)):
            get(n)
        return world

    def joint_nodes(self):
        return sorted({j for skin in self.doc.get("skins", []) for j in skin["joints"]})

    def height(self):
        low, high = math.inf, -math.inf
        for mesh in self.doc["meshes"]:
            for p in mesh["primitives"]:
                a = self.doc["accessors"][p["attributes"]["POSITION"]]
                low, high = min(low, a["min"][1]), max(high, a["max"][1])
        return max(high - low, 0.1)

    def skinned_positions(self, node_index, worlds):
        """Every vertex of a skinned mesh node, as the file's skinning places it."""
        node = self.doc["nodes"][node_index]
        skin = self.doc["skins"][node["skin"]]
        inverse_binds = accessor(self.doc, self.blob, skin["inverseBindMatrices"])
        joint_matrices = [worlds[j] @ inverse_binds[i].reshape(4, 4).T for i, j in enumerate(skin["joints"])]
        out = []
        for p in self.doc["meshes"][node["mesh"]]["primitives"]:
            a = p["attributes"]
            positions = accessor(self.doc, self.blob, a["POSITION"])
            joints = accessor(self.doc, self.blob, a["JOINTS_0"]).astype(int)
            weights = accessor(self.doc, self.blob, a["WEIGHTS_0"])
            used = numpy.unique(accessor(self.doc, self.blob, p["indices"])[:, 0].astype(int))
            for v in used:
                h = numpy.append(positions[v], 1.0)
                moved = sum(weights[v][k] * (joint_matrices[joints[v][k]] @ h) for k in range(4) if weights[v][k] > 0)
                out.append(moved[:3])
        return numpy.array(out)


def to_blender(p):
    """glTF's Y-up point in Blender's Z-up axes, as the importer converts it."""
    return numpy.array([p[0], -p[2], p[1]])


# --- Blender ----------------------------------------------------------------

def import_file(path):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    said = io.StringIO()
    with contextlib.redirect_stdout(said):
        result = bpy.ops.import_scene.gltf(filepath=path)
    lines = [line for line in said.getvalue().splitlines() if "WARNING" in line or "ERROR" in line]
    require(result == {"FINISHED"}, "the import did not finish: %s" % result)
    require(not lines, "the importer said:\n  " + "\n  ".join(lines))


def show_frame(scene_time):
    fps = bpy.context.scene.render.fps / bpy.context.scene.render.fps_base
    frame = scene_time * fps
    whole = math.floor(frame)
    bpy.context.scene.frame_set(int(whole), subframe=frame - whole)


def clear_pose(arma):
    for pb in arma.pose.bones:
        pb.matrix_basis = mathutils.Matrix.Identity(4)
    bpy.context.view_layer.update()


def play(arma, animation):
    """An animation's action on the armature from the rest pose: Blender keeps
    the last pose of a bone that the action does not key, the file its rest."""
    clear_pose(arma)
    arma.animation_data.action = bpy.data.actions["%s_%s" % (animation, arma.name)]


def blender_name(name):
    """A name as Blender keeps it: at most 63 bytes."""
    cut = name.encode("utf-8")[:63]
    return cut.decode("utf-8", errors="ignore")


def bone_heads(arma):
    return {pb.name: numpy.array((arma.matrix_world @ pb.matrix).translation) for pb in arma.pose.bones}


def compare_bones(scene, arma, worlds, tolerance, when):
    heads = bone_heads(arma)
    for n in scene.joint_nodes():
        name = blender_name(scene.doc["nodes"][n]["name"])
        want = to_blender(worlds[n][:3, 3])
        off = float(numpy.linalg.norm(heads[name] - want))
        require(off <= tolerance, "%s: bone %s is %.6g away from the file's %s" % (when, name, off, want))


def evaluated_positions(obj):
    depsgraph = bpy.context.evaluated_depsgraph_get()
    evaluated = obj.evaluated_get(depsgraph)
    mesh = evaluated.to_mesh()
    m = evaluated.matrix_world
    out = numpy.array([tuple(m @ v.co) for v in mesh.vertices])
    evaluated.to_mesh_clear()
    return out


def main():
    path = sys.argv[sys.argv.index("--") + 1]
    scene = Scene(path)
    doc = scene.doc
    height = scene.height()
    tolerance = 1e-4 * height

    names = [node.get("name") for node in doc["nodes"]]
    joints = scene.joint_nodes()

    import_file(path)
    armatures = [o for o in bpy.data.objects if o.type == "ARMATURE"]
    empties = [o for o in bpy.data.objects if o.type == "EMPTY"]
    actions = list(bpy.data.actions)
    arma = armatures[0] if len(armatures) == 1 else None
    bones = len(arma.data.bones) if arma else sum(len(a.data.bones) for a in armatures)
    print("bones %d empties %d actions %d armatures %d joints %d animations %d height %.4g" %
          (bones, len(empties), len(actions), len(armatures), len(joints), len(scene.animations), height))
    require(len(set(names)) == len(names), "node names in the file are not unique")
    require(len(armatures) == 1, "%d armatures" % len(armatures))
    require(not empties, "empties: " + ", ".join(o.name for o in empties[:10]))
    require(sorted(b.name for b in arma.data.bones) == sorted(blender_name(names[j]) for j in joints),
            "the bones are not the file's joint nodes under their names")
    meshes = sorted(o.name for o in bpy.data.objects if o.type == "MESH")
    require(meshes == sorted(blender_name(node["name"]) for node in doc["nodes"] if "mesh" in node),
            "the mesh objects are not the file's mesh nodes under their names: %s" % meshes)
    require(all(o.parent == arma for o in bpy.data.objects if o.type == "MESH"),
            "a mesh that the armature does not carry")
    want_actions = sorted("%s_%s" % (name, arma.name) for name, _, _ in scene.animations)
    require(sorted(a.name for a in actions) == want_actions,
            "actions %s, not one per animation %s" % (sorted(a.name for a in actions), want_actions))

    # The armature's rest pose is the file at rest (the bind pose Blender
    # takes from the inverse bind matrices is the nodes' own).
    if arma.animation_data:
        arma.animation_data.action = None
        for track in arma.animation_data.nla_tracks:
            track.mute = True
    clear_pose(arma)
    compare_bones(scene, arma, scene.worlds(), tolerance, "at rest")
    if not scene.animations:
        return
    best = None  # (distance, animation, time a, time b, node, vertex, positions a, positions b)
    for a, (name, _, times) in enumerate(scene.animations):
        play(arma, name)
        for k in sorted({0, len(times) // 3, len(times) - 1}):
            show_frame(times[k])
            compare_bones(scene, arma, scene.worlds(a, times[k]), tolerance, "%s at %.4g s" % (name, times[k]))
        ta, tb = times[0], times[len(times) // 2]
        wa, wb = scene.worlds(a, ta), scene.worlds(a, tb)
        for n, node in enumerate(doc["nodes"]):
            if "skin" not in node:
                continue
            pa, pb = scene.skinned_positions(n, wa), scene.skinned_positions(n, wb)
            moved = numpy.linalg.norm(pb - pa, axis=1)
            v = int(numpy.argmax(moved))
            if best is None or moved[v] > best[0]:
                best = (float(moved[v]), a, ta, tb, node["name"], to_blender(pa[v]), to_blender(pb[v]))

    distance, a, ta, tb, mesh_name, want_a, want_b = best
    name = scene.animations[a][0]
    print("far vertex: %s moves %.4g in %s from %.4g s to %.4g s" % (mesh_name, distance, name, ta, tb))
    require(distance > 0.01 * height, "no animation moves any vertex by 1%% of the height (%.4g)" % distance)
    play(arma, name)
    obj = bpy.data.objects[blender_name(mesh_name)]
    show_frame(ta)
    at_a = evaluated_positions(obj)
    vertex = int(numpy.argmin(numpy.linalg.norm(at_a - want_a, axis=1)))
    off_a = float(numpy.linalg.norm(at_a[vertex] - want_a))
    show_frame(tb)
    off_b = float(numpy.linalg.norm(evaluated_positions(obj)[vertex] - want_b))
    require(off_a <= tolerance and off_b <= tolerance,
            "the far vertex of %s is %.4g and %.4g away from the file's skinning" % (mesh_name, off_a, off_b))


try:
    main()
except CheckFailed as failure:
    print("FAILED: %s" % failure)
    sys.exit(1)
print("PASSED")
