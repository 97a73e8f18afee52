#!/usr/bin/env python3
"""scripts/check_layers.py on small source trees: a tree that keeps the order passes, and each
break (an upward include or link, a folder cycle inside a library, a context installed from
above) fails with its line. The README's map of the code lists the same order."""
import importlib.util
import os
import re
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check_layers.py")
README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "README.md")

# A tree in order: managers/vehicle includes managers/update one way, app/pages includes
# app/scenecontroller, a folder includes its own subfolder and back, and only the program installs
# the contexts.
CLEAN = {
    "catalogue/IDescriptorContext.h": "#pragma once\nclass IDescriptorContext {};\n",
    "catalogue/INFFileData.h": (
        "#pragma once\n#include \"catalogue/IDescriptorContext.h\"\n"
        "class INFFileData {\npublic:\n    static void setDescriptorContext(IDescriptorContext* context);\n};\n"),
    "domain/ApplicationContext.h": (
        "#pragma once\nclass ITempGuidSource;\nclass ApplicationContext {\npublic:\n"
        "    static ApplicationContext* getInstance();\n"
        "    void setTempGuidSource(ITempGuidSource* source) { mSource = source; }\n"
        "private:\n    ITempGuidSource* mSource = nullptr;\n};\n"),
    "core/log/LogSink.h": (
        "#pragma once\nclass ILogSink;\nnamespace logsink {\n"
        "void installSink(ILogSink* sink);\n} // namespace logsink\n"),
    "server/IResponse.h": "#pragma once\nclass IResponse {};\n",
    "server/requests/LoginRequest.h": "#pragma once\n#include \"server/IResponse.h\"\n",
    "server/AuthenticationService.cpp": "#include \"server/requests/LoginRequest.h\"\n",
    "server/CMakeLists.txt": "vtl_add_library(vtl_server SOURCES AuthenticationService.cpp PUBLIC_LIBS vtl_domain)\n",
    "managers/update/IUpdateRunHandOver.h": "#pragma once\nclass IUpdateRunHandOver {};\n",
    "managers/update/UpdateManager.h": "#pragma once\n#include \"managers/update/IUpdateRunHandOver.h\"\n",
    "managers/vehicle/DriveFormatFlow.cpp": (
        "#include \"managers/update/IUpdateRunHandOver.h\"\n#include \"domain/ApplicationContext.h\"\n"
        "void ask() { ApplicationContext::getInstance(); }\n"),
    "app/scenecontroller/SceneController.h": "#pragma once\n#include \"core/log/LogSink.h\"\n",
    "app/UpdateRun.cpp": (
        "#include \"catalogue/INFFileData.h\"\n#include \"managers/update/UpdateManager.h\"\n"
        "// INFFileData::setDescriptorContext(&context) is the program's.\n"),
    "app/scenecontroller/SceneControllerVehicles.cpp": "#include \"app/scenecontroller/SceneController.h\"\n",
    "app/pages/ScenePages.cpp": "#include \"app/scenecontroller/SceneController.h\"\n",
    "program/main.cpp": (
        "#include \"app/scenecontroller/SceneController.h\"\n#include \"catalogue/INFFileData.h\"\n"
        "#include \"domain/ApplicationContext.h\"\n"
        "int main()\n{\n    INFFileData::setDescriptorContext(nullptr);\n"
        "    ApplicationContext::getInstance()->setTempGuidSource(nullptr);\n"
        "    logsink::installSink(nullptr);\n}\n"),
}

# Each break: the files it adds to (or replaces in) the clean tree and a text its report holds.
BREAKS = [
    ("upward include", {"catalogue/INFFileData.cpp": "#include \"app/UpdateRun.h\"\n"},
     "src/catalogue/INFFileData.cpp:1: catalogue reaches app above it"),
    ("upward link", {"server/CMakeLists.txt": "vtl_add_library(vtl_server PUBLIC_LIBS vtl_download)\n"},
     "src/server/CMakeLists.txt:1: server reaches download above it"),
    ("cycle between two folders of managers",
     {"managers/update/UpdateManager.cpp": "#include \"managers/vehicle/DriveFormatFlow.h\"\n",
      "managers/vehicle/DriveFormatFlow.h": "#pragma once\n"},
     "folder cycle in library managers: managers/update, managers/vehicle"),
    ("cycle between two folders of app",
     {"app/scenecontroller/SceneController.h": "#pragma once\n#include \"app/pages/ScenePages.h\"\n",
      "app/pages/ScenePages.h": "#pragma once\n"},
     "folder cycle in library app: app/pages, app/scenecontroller"),
    ("cycle through three folders",
     {"managers/update/UpdateManager.cpp": "#include \"managers/login/LoginManager.h\"\n",
      "managers/login/LoginManager.h": "#pragma once\n#include \"managers/vehicle/DriveFormatFlow.h\"\n",
      "managers/vehicle/DriveFormatFlow.h": "#pragma once\n"},
     "folder cycle in library managers: managers/login, managers/update, managers/vehicle"),
    ("static installer called from above",
     {"app/UpdateRun.cpp": "#include \"catalogue/INFFileData.h\"\nvoid run() { INFFileData::setDescriptorContext(0); }\n"},
     "src/app/UpdateRun.cpp:2: app installs a process-wide context of catalogue"),
    ("singleton installer called from above",
     {"managers/vehicle/DriveFormatFlow.cpp":
      "void start() { ApplicationContext::getInstance()->setTempGuidSource(0); }\n"},
     "src/managers/vehicle/DriveFormatFlow.cpp:1: managers installs a process-wide context of domain"),
    ("free installer called from above",
     {"app/scenecontroller/SceneControllerVehicles.cpp": "void connect() { logsink::installSink(0); }\n"},
     "src/app/scenecontroller/SceneControllerVehicles.cpp:1: app installs a process-wide context of core"),
]


def check(tree):
    with tempfile.TemporaryDirectory() as folder:
        root = os.path.join(folder, "src")
        for name, text in tree.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as file:
                file.write(text)
        result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return result.returncode, result.stdout


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_in_order_passes(self):
        code, report = check(CLEAN)
        self.assertEqual(report, "")
        self.assertEqual(code, 0)

    def test_each_break_fails_with_its_line(self):
        for name, files, expected in BREAKS:
            with self.subTest(name):
                code, report = check({**CLEAN, **files})
                self.assertEqual(code, 1, report)
                self.assertIn(expected, report)
                self.assertEqual(len(report.splitlines()), 1, report)


    def test_the_readme_lists_the_same_order(self):
        spec = importlib.util.spec_from_file_location("check_layers", CHECK)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        self.assertEqual(readme_order(), module.ORDER)


def readme_order():
    """The libraries of the README's "Map of the code" (listed highest first), lowest first."""
    with open(README, encoding="utf-8") as text:
        section = text.read().split("\n## Map of the code\n", 1)[1].split("\n## ", 1)[0]
    listed = re.findall(r"^- `([a-z_]+)`", section, re.M)
    return [name for name in reversed(listed) if name != "program"]


if __name__ == "__main__":
    unittest.main()
