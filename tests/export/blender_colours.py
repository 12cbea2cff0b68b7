# Run by Blender (blender -b --factory-startup --python THIS -- CASES RESULTS):
# imports each exported character, renders it from the viewer's camera with
# Workbench showing the texture colours unlit, and compares the picture with
# the viewer's own (`qorinview render --transparent`) on the pixels both
# cover. The lights differ, so each client pixel is first brought to the
# viewer pixel's brightness (its linear colour scaled to the viewer pixel's
# luminance); what is left is the difference in colour, as CIELAB distance.
# CASES: a JSON list of {name, glb, viewer, out, size, eye, target, far}
# (eye and target in glTF coordinates). RESULTS: per name, the median and
# the pixels compared.
import json
import math
import sys

import numpy

# Debian's numpy 1.24 no longer has numpy.bool, which Blender 3.4's glTF
# importer still uses.
numpy.bool = bool

import bpy  # noqa: E402
import mathutils  # noqa: E402


def gltf_to_blender(v):
    # glTF is y up, Blender z up: the importer turns (x, y, z) into (x, -z, y).
    return mathutils.Vector((v[0], -v[2], v[1]))


def srgb_to_linear(c):
    return numpy.where(c <= 0.04045, c / 12.92, ((c + 0.055) / 1.055) ** 2.4)


def linear_to_lab(rgb):
    m = numpy.array([[0.4124564, 0.3575761, 0.1804375],
                     [0.2126729, 0.7151522, 0.0721750],
                     [0.0193339, 0.1191920, 0.9503041]])
    xyz = rgb @ m.T / numpy.array([0.95047, 1.0, 1.08883])
    f = numpy.where(xyz > 216 / 24389, numpy.cbrt(xyz), (24389 / 27 * xyz + 16) / 116)
    return numpy.stack([116 * f[:, 1] - 16, 500 * (f[:, 0] - f[:, 1]), 200 * (f[:, 1] - f[:, 2])], axis=1)


def pixels(path, size):
    image = bpy.data.images.load(path)
    if tuple(image.size) != (size, size):
        raise RuntimeError(f"{path} is {tuple(image.size)}, not {size} x {size}")
    values = numpy.empty(size * size * 4, dtype=numpy.float32)
    image.pixels.foreach_get(values)
    bpy.data.images.remove(image)
    return values.reshape(-1, 4).astype(numpy.float64)


def interior(alpha, size):
    # Covered with the neighbours covered too: silhouettes a part of a pixel
    # apart in the two renderers are left out.
    covered = (alpha > 0.99).reshape(size, size)
    inner = covered.copy()
    inner[1:, :] &= covered[:-1, :]
    inner[:-1, :] &= covered[1:, :]
    inner[:, 1:] &= covered[:, :-1]
    inner[:, :-1] &= covered[:, 1:]
    return inner.reshape(-1)


def render_case(case):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.import_scene.gltf(filepath=case["glb"])
    scene = bpy.context.scene
    starts = [fc.range()[0] for ob in scene.objects if ob.animation_data and ob.animation_data.action
              for fc in ob.animation_data.action.fcurves]
    if starts:
        scene.frame_set(int(round(min(starts))))
    camera = bpy.data.cameras.new("viewer")
    camera.sensor_fit = "VERTICAL"
    camera.angle = math.radians(30.0)
    camera.clip_start = 0.1
    camera.clip_end = case["far"]
    ob = bpy.data.objects.new("viewer", camera)
    scene.collection.objects.link(ob)
    scene.camera = ob
    eye, target = gltf_to_blender(case["eye"]), gltf_to_blender(case["target"])
    ob.location = eye
    ob.rotation_euler = (target - eye).to_track_quat("-Z", "Y").to_euler()
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "FLAT"
    scene.display.shading.color_type = "TEXTURE"
    scene.render.film_transparent = True
    scene.view_settings.view_transform = "Standard"
    scene.render.resolution_x = scene.render.resolution_y = case["size"]
    scene.render.resolution_percentage = 100
    scene.render.image_settings.file_format = "PNG"
    scene.render.image_settings.color_mode = "RGBA"
    scene.render.filepath = case["out"]
    bpy.ops.render.render(write_still=True)


def compare(case):
    size = case["size"]
    viewer = pixels(case["viewer"], size)
    client = pixels(case["out"], size)
    both = interior(viewer[:, 3], size) & interior(client[:, 3], size)
    if not both.any():
        return {"median": None, "pixels": 0}
    v = srgb_to_linear(viewer[both, :3])
    c = srgb_to_linear(client[both, :3])
    weights = numpy.array([0.2126729, 0.7151522, 0.0721750])
    lv, lc = v @ weights, c @ weights
    scale = numpy.where(lc > 1e-6, lv / numpy.maximum(lc, 1e-6), 0.0)
    c = c * scale[:, None]
    difference = numpy.linalg.norm(linear_to_lab(v) - linear_to_lab(c), axis=1)
    return {"median": float(numpy.median(difference)), "pixels": int(both.sum())}


def main():
    argv = sys.argv[sys.argv.index("--") + 1:]
    with open(argv[0]) as f:
        cases = json.load(f)
    results = {}
    for case in cases:
        render_case(case)
        results[case["name"]] = compare(case)
    with open(argv[1], "w") as f:
        json.dump(results, f, indent=1)


main()
