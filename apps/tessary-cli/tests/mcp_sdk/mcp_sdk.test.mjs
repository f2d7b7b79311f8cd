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

test("resources/read returns JSON text", async () => {
  const r = await client.readResource({ uri: "tessary://workbook" });
  assert.equal(r.contents[0].mimeType, "application/json");
  assert.ok(JSON.parse(r.contents[0].text));
});

test("every command a tool description names runs", async () => {
  const { tools } = await client.listTools();
  const examples = [];
  for (const tool of tools) {
    const texts = [tool.description, ...Object.values(tool.inputSchema.properties ?? {}).map((p) => p.description ?? "")];
    for (const t of texts) {
      for (const m of t.matchAll(/\{"command":"([a-zA-Z]+\.[a-zA-Z]+)"(?:,"params":(\{[^}]*\}))?\}/g))
        examples.push({ command: m[1], params: m[2] ? JSON.parse(m[2]) : {} });
    }
  }
  assert.ok(examples.length >= 4, JSON.stringify(examples));
  const { structuredContent, content } = await client.callTool({ name: "list_commands", arguments: {} });
  const ids = new Set(JSON.parse((structuredContent && structuredContent.text) || content[0].text).map((c) => c.id));
  for (const { command, params } of examples) {
    assert.ok(ids.has(command), `${command} is not a command`);
    const r = await client.callTool({ name: "execute_command", arguments: { command, params } });
    assert.equal(r.isError, false, `${command}: ${text(r)}`);
  }
});

test("a 1,000,000-cell read comes in parts and the session goes on", async () => {
  let r = await client.callTool({
    name: "execute_command",
    arguments: { command: "range.fill", params: { range: "A1:J100000", input: "a value of twenty-odd" } },
  });
  assert.equal(r.isError, false, text(r));
  let range = "A1:J100000";
  let rows = 0;
  let parts = 0;
  while (range) {
    r = await client.callTool({ name: "read_range", arguments: { range } });
    assert.equal(r.isError, false, text(r));
    assert.ok(text(r).length <= 1_100_000, `an answer of ${text(r).length} bytes`);
    const answer = JSON.parse(text(r));
    assert.equal(answer.values[0].length, 10);
    assert.equal(answer.values[0][9], "a value of twenty-odd");
    rows += answer.values.length;
    parts += 1;
    range = answer.next;
  }
  assert.equal(rows, 100000);
  assert.ok(parts > 10, `${parts} parts`);
  r = await client.callTool({ name: "get_cell", arguments: { cell: "J100000" } });
  assert.equal(JSON.parse(text(r)).value, "a value of twenty-odd");
});

test("write_range past the sheet's edge writes nothing and names the cells outside", async () => {
  const r = await client.callTool({
    name: "write_range",
    arguments: { range: "XFC1048575", values: [[1, 2, 3], [4, 5, 6], [7, 8, 9]] },
  });
  assert.equal(r.isError, true);
  assert.match(text(r), /1 column past XFD and 1 row past 1048576; nothing was written/);
  const cell = await client.callTool({ name: "get_cell", arguments: { cell: "XFC1048575" } });
  assert.equal(JSON.parse(text(cell)).value, null);
});

test("a number format is a preset named in any case or a code the compiler reads", async () => {
  let r = await client.callTool({ name: "format_range", arguments: { range: "Z5", numberFormat: "currency" } });
  assert.equal(r.isError, false, text(r));
  r = await client.callTool({ name: "execute_command", arguments: { command: "cell.get", params: { cell: "Z5" } } });
  assert.doesNotMatch(text(r), /curr/);
  assert.match(text(r), /"num_fmt":".*0\.00"/);
  r = await client.callTool({ name: "format_range", arguments: { range: "Z5", numberFormat: "curr 0.00" } });
  assert.equal(r.isError, true);
  assert.match(text(r), /the letter `c` means nothing in a code/);
});
