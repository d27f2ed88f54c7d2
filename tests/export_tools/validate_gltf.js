// Runs the Khronos glTF validator over each file named on the command line
// and prints one line per file: "FILE errors=N warnings=N infos=N hints=N",
// followed by every error and warning. Exit 1 when any file has an error or
// a warning. NODE_PATH names the folder holding gltf-validator.
'use strict';
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function main(files) {
  let failed = false;
  for (const file of files) {
    const bytes = new Uint8Array(fs.readFileSync(file));
    const report = await validator.validateBytes(bytes, {
      uri: path.basename(file),
      maxIssues: 0,
      externalResourceFunction: () => Promise.reject(new Error('external resources are not expected')),
    });
    const issues = report.issues;
    console.log(`${file} errors=${issues.numErrors} warnings=${issues.numWarnings} ` +
                `infos=${issues.numInfos} hints=${issues.numHints} generator=${JSON.stringify(report.info && report.info.generator)}`);
    for (const message of issues.messages) {
      if (message.severity <= 1) console.log(`  ${message.severity === 0 ? 'error' : 'warning'} ${message.code} ${message.pointer || ''}: ${message.message}`);
    }
    if (issues.numErrors > 0 || issues.numWarnings > 0) failed = true;
  }
  process.exit(failed ? 1 : 0);
}

main(process.argv.slice(2)).catch((error) => {
  console.error(error);
  process.exit(2);
});
