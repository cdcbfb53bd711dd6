#!/usr/bin/env python3
"""The program's include map: which unit includes which, its circles and its upward arrows.

Nodes are the program's source files; a header leads to its own source file, where the calls
through it land. Usage: tools/include_map.py [ROOT] [--list]
"""
import os
import re
import sys

# Lowest first: a file may include files of its own layer and of the layers below. The route
# logic drives the announcement tape, so audio/ lies under route/.
LAYERS = [
    ["platform", "resources"],
    ["controls", "companion"],
    ["audio"],
    ["route"],
    ["app", "panel", "settings"],
]
FOLDERS = [folder for layer in LAYERS for folder in layer]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def layer_of(folder):
    for level, layer in enumerate(LAYERS):
        if folder in layer:
            return level
    return None


def read_files(root):
    """Each source file of the program's folders: its folder, included names and used words."""
    files = {}
    for folder in FOLDERS:
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp")):
                continue
            with open(os.path.join(path, name), encoding="utf-8") as source:
                text = source.read()
            code = re.sub(r"//[^\n]*|\"(?:\\.|[^\"\\])*\"", "", text)
            files[f"{folder}/{name}"] = (folder, INCLUDE.findall(text),
                                         set(re.findall(r"(?<!::)\b[A-Za-z_]\w*\b", code)))
    return files


def build_graph(files, by_name):
    """File -> the files it reaches: the headers it includes and, with `by_name`, the headers
    of every class it names (a forward-declared reference calls it all the same); a header
    reaches its own source file, where the calls through it land."""
    headers = {}
    for path in files:
        headers.setdefault(os.path.basename(path), []).append(path)
    graph = {}
    for path, (_, includes, words) in files.items():
        reached = set()
        for include in includes:
            reached.update(headers.get(os.path.basename(include), []))
        if by_name:
            for header, owners in headers.items():
                if header.endswith(".h") and header[:-2] in words:
                    reached.update(owners)
        if path.endswith(".h") and path[:-2] + ".cpp" in files:
            reached.add(path[:-2] + ".cpp")
        reached.discard(path)
        graph[path] = sorted(reached)
    return graph


def strongly_connected(graph):
    """Tarjan's algorithm, iterative: the components of `graph` (node -> successors)."""
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    counter = 0
    for start in graph:
        if start in index:
            continue
        work = [(start, iter(graph[start]))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for successor in successors:
                if successor not in index:
                    index[successor] = low[successor] = counter
                    counter += 1
                    stack.append(successor)
                    on_stack.add(successor)
                    work.append((successor, iter(graph[successor])))
                    advanced = True
                    break
                if successor in on_stack:
                    low[node] = min(low[node], index[successor])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                components.append(component)
    return components


def report(files, graph, title, listing):
    largest = max(strongly_connected(graph), key=len)
    print(f"{title}: largest circle {len(largest)} files")
    if listing:
        print("  " + " ".join(sorted(largest)))
    upward = sorted(f"{path} -> {target}" for path, targets in graph.items()
                    for target in targets
                    if layer_of(files[target][0]) > layer_of(files[path][0]))
    print(f"{title}: arrows up {len(upward)}")
    for arrow in upward:
        print("  " + arrow)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = args[0] if args else os.path.join(os.path.dirname(__file__), "..")
    files = read_files(root)
    print(f"files: {len(files)}")
    listing = "--list" in sys.argv
    report(files, build_graph(files, by_name=False), "includes", listing)
    report(files, build_graph(files, by_name=True), "includes and names", listing)
    return 0


if __name__ == "__main__":
    sys.exit(main())
