// Reads a JUnit file of vantrel-play with junit2json, a JUnit XML reader CI tools use, and checks
// what it finds.
//   node junit_check.mjs suite FILE          the demo suite of suite_test.cpp
//   node junit_check.mjs same FILE_A FILE_B  the same jobs with the same results in both
import { readFileSync } from 'node:fs';
import { parse } from 'junit2json';

const [mode, ...files] = process.argv.slice(2);
const read = async (file) => parse(readFileSync(file, 'utf8'));
let failed = 0;
const expect = (what, got, want) => {
  if (JSON.stringify(got) !== JSON.stringify(want)) {
    console.error(`${what}: got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
    failed += 1;
  }
};
const outcome = (c) => (c.failure ? 'failure' : c.error ? 'error' : c.skipped ? 'skipped' : 'passed');

if (mode === 'suite') {
  const s = await read(files[0]);
  expect('counts', [s.tests, s.failures, s.errors, s.skipped], [5, 2, 1, 0]);
  expect('time is a number', typeof s.time, 'number');
  const cases = s.testcase;
  expect('names', cases.map((c) => c.name), ['a_pass.wsf', 'b_notfound.wsf', 'c_action.wsf', 'd_locked.wsf', 'e_clean.js']);
  expect('outcomes', cases.map(outcome), ['passed', 'failure', 'failure', 'error', 'passed']);
  const b = cases[1].failure[0];
  expect('window not found: the message is FILE(LINE): MESSAGE',
    /b_notfound\.wsf\(7\): window not found within 500 ms: MainWindow\("demo", "", "VantrelDemoFrame"\)\.Button\("No such button", 4242\)$/.test(b.message), true);
  expect('window not found: the failing step', /step 3 at .*b_notfound\.wsf\(7\): .*\.Click\(1, 2, 3, 0\)/.test(b.inner), true);
  expect('window not found: what was found', /Button\("No such button", 4242\): not found/.test(b.inner), true);
  expect('failing action', /c_action\.wsf\(6\): Command: argument 1 \(id\) must be a command ID from 1 to 65535, not 0$/.test(cases[2].failure[0].message), true);
  expect('unreadable job', /d_locked\.wsf cannot be opened/.test(cases[3].error[0].message), true);
  expect('reports named', cases.map((c) => (c.properties || []).find((p) => p.name === 'report')?.value),
    ['001-a_pass.wsf/index.html', '002-b_notfound.wsf/index.html', '003-c_action.wsf/index.html', undefined, '005-e_clean.js/index.html']);
  expect('echo in system-out', (cases[4]['system-out'] || []).join('').includes('no dialog from the job before'), true);
  expect('trace in system-out', (cases[0]['system-out'] || []).join('').includes('trace: step 3 '), true);
} else if (mode === 'same') {
  const [a, b] = [await read(files[0]), await read(files[1])];
  const summary = (s) => s.testcase.map((c) => `${c.name} ${outcome(c)} ${(c.failure || c.error || [{}])[0].message || ''}`);
  expect('counts', [b.tests, b.failures, b.errors, b.skipped], [a.tests, a.failures, a.errors, a.skipped]);
  expect('jobs and results', summary(b), summary(a));
  if (a.tests === 0) { console.error('no testcases'); failed += 1; }
} else {
  console.error(`unknown mode ${mode}`);
  process.exit(2);
}
if (failed) process.exit(1);
console.log(`junit_check ${mode}: ok`);
