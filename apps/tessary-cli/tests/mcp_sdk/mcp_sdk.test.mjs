// A real MCP client against `tessary-cli mcp --sample sales`.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, existsSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const cli = process.env.TESSARY_CLI;
const sdk = "@modelcontextprotocol/sdk";
let Client, StdioClientTransport;
try {
  ({ Client } = await import(`${sdk}/client/index.js`));
  ({ StdioClientTransport } = await import(`${sdk}/client/stdio.js`));
} catch {
  console.log("the MCP SDK is not installed (npm ci in this folder): skipping");
  process.exit(77);
}

let client;
const folder = mkdtempSync(join(tmpdir(), "tessary-mcp-sdk-"));

before(async () => {
  const transport = new StdioClientTransport({
    command: cli,
    args: ["mcp", "--sample", "sales"],
    env: { ...process.env },
    stderr: "pipe",
  });
  client = new Client({ name: "tessary-test", version: "1.0.0" });
  await client.connect(transport);
});

after(async () => {
  await client?.close();
  rmSync(folder, { recursive: true, force: true });
});

const text = (result) => result.content[0].text;

test("initialize and tools/list pass the SDK's schemas", async () => {
  assert.equal(client.getServerVersion().name, "tessary");
  const { tools } = await client.listTools();
  assert.equal(tools.length, 21);
  assert.equal(tools[0].name, "execute_command");
  assert.equal(tools.find((t) => t.name === "get_cell").annotations.readOnlyHint, true);
});

test("cell and range tools change and read the workbook", async () => {
  let r = await client.callTool({ name: "set_cell", arguments: { cell: "Z1", input: "=6*7" } });
  assert.equal(r.isError, false, text(r));
  r = await client.callTool({ name: "get_cell", arguments: { cell: "Z1" } });
  assert.equal(JSON.parse(text(r)).value, 42);
  r = await client.callTool({ name: "write_range", arguments: { range: "Z2", values: [[1, 2], [3, "=Z2+AA2"]] } });
  assert.equal(r.isError, false, text(r));
  r = await client.callTool({ name: "read_range", arguments: { range: "Z2:AA3" } });
  assert.deepEqual(JSON.parse(text(r)).values, [[1, 2], [3, 3]]);
  r = await client.callTool({ name: "evaluate_formula", arguments: { formula: "SUM(Z2:AA2)" } });
  assert.equal(JSON.parse(text(r)).formula, "=SUM(Z2:AA2)");
  r = await client.callTool({ name: "format_range", arguments: { range: "Z1", bold: true } });
  assert.deepEqual(JSON.parse(text(r)).applied, ["home.bold"]);
  r = await client.callTool({ name: "undo", arguments: {} });
  assert.equal(r.isError, false, text(r));
});

test("save_workbook writes a file the CLI can read", async () => {
  const path = join(folder, "saved.xlsx");
  const r = await client.callTool({ name: "save_workbook", arguments: { path } });
  assert.equal(r.isError, false, text(r));
  assert.ok(existsSync(path));
  execFileSync(cli, ["info", path]);
});

test("errors: bad argument, failing tool, unknown method", async () => {
  await assert.rejects(client.callTool({ name: "undo", arguments: { steps: "x" } }), (e) => e.code === -32602);
  const r = await client.callTool({ name: "execute_command", arguments: { command: "no.such" } });
  assert.equal(r.isError, true);
  await assert.rejects(client.request({ method: "no/such" }, (await import("zod")).z.any()), (e) => e.code === -32601);
});

test("a 10 MB argument gives a short error and the session goes on", async () => {
  const huge = "Q".repeat(10_000_000);
  const calls = [
    ["read_range", { range: huge }],
    ["select", { range: huge }],
    ["get_cell", { cell: huge }],
    ["open_workbook", { path: huge }],
    ["execute_command", { command: huge }],
    ["execute_command", { command: "cell.get", params: { cell: huge } }],
  ];
  for (const [name, args] of calls) {
    const r = await client.callTool({ name, arguments: args });
    assert.equal(r.isError, true, name);
    const reply = JSON.stringify(r);
    assert.ok(reply.length < 1024, `${name}: ${reply.length} bytes: ${reply.slice(0, 200)}`);
    const next = await client.callTool({ name: "get_cell", arguments: { cell: "Z1" } });
    assert.equal(next.isError, false, `${name}: ${text(next)}`);
  }
});

test("resources/read returns JSON text", async () => {
  const r = await client.readResource({ uri: "tessary://workbook" });
  assert.equal(r.contents[0].mimeType, "application/json");
  assert.ok(JSON.parse(r.contents[0].text));
});
