"""Writes Tiled maps (.tmj) for the levels drawn in code: metres in, Tiled pixels out.

World y runs up and Tiled's down, 64 px to the metre; rectangles are given by their world
bounds, points by their world position. Properties are typed from the Python value (bool, int,
float, str) or given as Obj(id) for an object link and Color("#rrggbb") for a colour.
"""
import json

PX = 64.0


class Obj(int):
    pass


class Color(str):
    pass


def _prop(name, v):
    if isinstance(v, Obj):
        return {"name": name, "type": "object", "value": int(v)}
    if isinstance(v, Color):
        return {"name": name, "type": "color", "value": str(v)}
    if isinstance(v, bool):
        return {"name": name, "type": "bool", "value": v}
    if isinstance(v, int):
        return {"name": name, "type": "int", "value": v}
    if isinstance(v, float):
        return {"name": name, "type": "float", "value": v}
    return {"name": name, "type": "string", "value": str(v)}


class Map:
    def __init__(self, width_m, height_m):
        self.layers = []
        self.next_id = 1
        self.width, self.height = int(width_m), int(height_m)

    def layer(self, name):
        l = {"id": len(self.layers) + 1, "name": name, "type": "objectgroup", "draworder": "index",
             "opacity": 1, "visible": True, "x": 0, "y": 0, "objects": []}
        self.layers.append(l)
        return l

    def add_layers(self, *names):
        """Object layers in drawing order, back to front, one for each name."""
        return [self.layer(n) for n in names]

    def _add(self, layer, cls, name, props, **shape):
        o = {"id": self.next_id, "name": name, "type": cls, "rotation": 0, "visible": True}
        o.update(shape)
        if props:
            o["properties"] = [_prop(k, v) for k, v in props.items()]
        layer["objects"].append(o)
        self.next_id += 1
        return Obj(o["id"])

    def rect(self, layer, cls, name, x0, y0, x1, y1, **props):
        """A rectangle from its world bounds (x0, y0) bottom-left to (x1, y1) top-right."""
        return self._add(layer, cls, name, props, x=round(x0 * PX, 2), y=round(-y1 * PX, 2),
                         width=round((x1 - x0) * PX, 2), height=round((y1 - y0) * PX, 2))

    def point(self, layer, cls, name, x, y, **props):
        return self._add(layer, cls, name, props, x=round(x * PX, 2), y=round(-y * PX, 2), point=True,
                         width=0, height=0)

    def polyline(self, layer, cls, name, points, **props):
        x0, y0 = points[0]
        pts = [{"x": round((x - x0) * PX, 2), "y": round(-(y - y0) * PX, 2)} for x, y in points]
        return self._add(layer, cls, name, props, x=round(x0 * PX, 2), y=round(-y0 * PX, 2), polyline=pts,
                         width=0, height=0)

    def polygon(self, layer, cls, name, points, **props):
        """A closed shape from its world points (a face drawn under a walking line)."""
        x0, y0 = points[0]
        pts = [{"x": round((x - x0) * PX, 2), "y": round(-(y - y0) * PX, 2)} for x, y in points]
        return self._add(layer, cls, name, props, x=round(x0 * PX, 2), y=round(-y0 * PX, 2), polygon=pts,
                         width=0, height=0)

    def write(self, path):
        doc = {"compressionlevel": -1, "height": self.height, "width": self.width, "infinite": False,
               "orientation": "orthogonal", "renderorder": "right-down", "tiledversion": "1.10.2",
               "tileheight": 64, "tilewidth": 64, "type": "map", "version": "1.10",
               "nextlayerid": len(self.layers) + 1, "nextobjectid": self.next_id, "tilesets": [],
               "layers": self.layers}
        with open(path, "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
