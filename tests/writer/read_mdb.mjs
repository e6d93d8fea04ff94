// Reads a .mdb file with mdb-reader and prints what the writer tests check.
// Every output line is a JSON array; cells are strings (binary as hex, dates as
// "YYYY-MM-DD HH:MM:SS" in UTC) or null.
//   node read_mdb.mjs FILE tables        one line: the user table names
//   node read_mdb.mjs FILE all-tables    one line: every table name, system tables too
//   node read_mdb.mjs FILE columns T     one line per column: name, type, size
//   node read_mdb.mjs FILE rows T        one line per row
//   node read_mdb.mjs FILE count T       one line: the row count in the definition and the rows read
//   node read_mdb.mjs FILE header        one line: password, creation date, sort order, sort version
import { readFileSync } from "node:fs";
import MDBReader from "mdb-reader";

const [file, command, tableName] = process.argv.slice(2);
const reader = new MDBReader(readFileSync(file));
const pad = (n, w = 2) => String(n).padStart(w, "0");

function cell(v) {
  if (v === null || v === undefined) return null;
  if (typeof v === "string") return v;
  if (typeof v === "boolean" || typeof v === "number" || typeof v === "bigint") return String(v);
  if (v instanceof Date) {
    return `${pad(v.getUTCFullYear(), 4)}-${pad(v.getUTCMonth() + 1)}-${pad(v.getUTCDate())} ` +
      `${pad(v.getUTCHours())}:${pad(v.getUTCMinutes())}:${pad(v.getUTCSeconds())}`;
  }
  if (Buffer.isBuffer(v) || v instanceof Uint8Array) return Buffer.from(v).toString("hex");
  return JSON.stringify(v);
}

const out = [];
switch (command) {
  case "tables":
    out.push(reader.getTableNames());
    break;
  case "all-tables":
    out.push(reader.getTableNames({ normalTables: true, systemTables: true }));
    break;
  case "columns":
    for (const c of reader.getTable(tableName).getColumns()) out.push([c.name, c.type, String(c.size)]);
    break;
  case "rows": {
    const table = reader.getTable(tableName);
    const names = table.getColumnNames();
    for (const row of table.getData()) out.push(names.map((n) => cell(row[n])));
    break;
  }
  case "count": {
    const table = reader.getTable(tableName);
    out.push([String(table.rowCount), String(table.getData().length)]);
    break;
  }
  case "header": {
    const order = reader.getDefaultSortOrder();
    out.push([cell(reader.getPassword()), cell(reader.getCreationDate()), String(order.value), String(order.version)]);
    break;
  }
  default:
    console.error(`unknown command ${command}`);
    process.exit(2);
}
process.stdout.write(out.map((line) => JSON.stringify(line)).join("\n") + (out.length ? "\n" : ""));
