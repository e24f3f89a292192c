"""JSON the way we keep scene files: objects indented one level per depth, and
lists of numbers (vectors, vertex and index lists) kept on as few lines as fit."""
import json

WIDTH = 120


def _num(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, float):
        if v == 0:
            return "0"
        if v == int(v) and abs(v) < 1e15:
            return str(int(v))
        return repr(v)
    return str(v)


def _flat(v):
    """The value on one line, when it is a number or a list of numbers."""
    if isinstance(v, (int, float)) and not isinstance(v, bool):
        return _num(v)
    if isinstance(v, list) and all(isinstance(x, (int, float)) and not isinstance(x, bool) for x in v):
        return "[" + ",".join(_num(x) for x in v) + "]"
    return None


def _inline(v):
    """The whole value on one line."""
    if isinstance(v, dict):
        return "{" + ", ".join(json.dumps(k) + ": " + _inline(x) for k, x in v.items()) + "}"
    if isinstance(v, list):
        flat = _flat(v)
        return flat if flat is not None else "[" + ", ".join(_inline(x) for x in v) + "]"
    if isinstance(v, (int, float, bool)):
        return _num(v)
    return json.dumps(v, ensure_ascii=False)


def _packed(items, pad):
    """Short items several to a line."""
    lines, line = [], ""
    for it in items:
        piece = it + ","
        if line and len(pad) + len(line) + len(piece) > WIDTH:
            lines.append(pad + line)
            line = ""
        line += piece
    lines.append(pad + line)
    lines[-1] = lines[-1].rstrip(",")
    return "\n".join(lines)


def _dump(v, depth):
    pad, inner = " " * depth, " " * (depth + 1)
    flat = _flat(v)
    if flat is not None and len(flat) + depth <= WIDTH:
        return flat
    one = _inline(v)
    if len(one) + depth <= WIDTH - 20:
        return one
    if isinstance(v, dict):
        if not v:
            return "{}"
        parts = [inner + json.dumps(k) + ": " + _dump(x, depth + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(parts) + "\n" + pad + "}"
    if isinstance(v, list):
        if not v:
            return "[]"
        flats = [_flat(x) for x in v]
        if all(f is not None for f in flats):
            return "[\n" + _packed(flats, inner) + "\n" + pad + "]"
        return "[\n" + ",\n".join(inner + _dump(x, depth + 1) for x in v) + "\n" + pad + "]"
    if isinstance(v, (int, float, bool)):
        return _num(v)
    return json.dumps(v, ensure_ascii=False)


def dumps(doc):
    return _dump(doc, 0) + "\n"
